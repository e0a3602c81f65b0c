/*
 * Builds the user-facing texts of the trd_file companion. Most are ImageFailure values that
 * callers throw; one is a CopyFailure for a cancelled wait. The rest are plain strings used as
 * warnings or as reasons set inside longer messages. Each function picks its text from its
 * arguments, most often an errno code that selects a specific hint or falls back to
 * SystemErrorText. Paths are passed through Quoted.
 */
#include "trd_file_messages.h"

#include "quoted.h"
#include "system_error_text.h"
#include "trdos_geometry.h"

#include <cerrno>
#include <sys/stat.h>

// ENOENT and EACCES get their own texts, and any other errno is shown through SystemErrorText.
ImageFailure ImageNotOpened(const std::string& path, int error) {
    if (error == ENOENT) {
        return ImageFailure("Файл образа " + Quoted(path) + " не найден.");
    }
    if (error == EACCES) {
        return ImageFailure("Нет прав на чтение файла образа " + Quoted(path) +
                            ": измените права на файл или выберите другой.");
    }
    return ImageFailure("Файл образа " + Quoted(path) + " не открывается: " +
                        SystemErrorText(error));
}

ImageFailure ImageNotRegularFile(const std::string& path) {
    return ImageFailure(Quoted(path) + " — не обычный файл. Укажите файл образа .trd или SCL.");
}

ImageFailure ImageEmpty(const std::string& path) {
    return ImageFailure("Файл образа " + Quoted(path) + " пуст.");
}

ImageFailure ImageNotWholeSectors(const std::string& path, std::size_t size) {
    return ImageFailure("Размер файла образа " + Quoted(path) + " (" + std::to_string(size) +
                        " байт) не кратен размеру сектора 256: это не образ .trd или он "
                        "повреждён.");
}

ImageFailure ImageWithoutInfoSector(const std::string& path, std::size_t size) {
    return ImageFailure("Файл образа " + Quoted(path) + " слишком короткий (" +
                        std::to_string(size) +
                        " байт): в нём нет служебного сектора (дорожка 0, сектор 9).");
}

ImageFailure ImageNotUsable(const std::string& path, const std::string& reason) {
    return ImageFailure("Образ " + Quoted(path) + " не годится для записи: " + reason + ".");
}

// A size equal to a 40 × 2 image is ambiguous, because an 80 × 1 disk holds as many bytes, and the
// clause says both fit. Any other size is called no whole disk. The text then lists the type
// values to write at byte 0xE3 of the info sector.
ImageFailure ImageTypeNotTold(const std::string& path, const std::string& reason,
                              std::size_t size) {
    const std::string halfDisk = size == DiskGeometry{40, 2}.ImageSize()
                                     ? ": столько занимает и диск 40 × 2, и диск 80 × 1"
                                     : ": это не размер целого диска";
    return ImageFailure("Образ " + Quoted(path) + " не годится для записи: " + reason +
                        ", а по размеру файла (" + std::to_string(size) +
                        " байт) геометрию не узнать" + halfDisk +
                        ". Запишите в байт 0xE3 служебного сектора тип диска (0x16 — 80 × 2, "
                        "0x17 — 40 × 2, 0x18 — 80 × 1, 0x19 — 40 × 1). Диск не тронут.");
}

// Used as a reason, not thrown. With a parsed SCL length it sets the expected byte count against
// the actual one; without a length it says the SCL header is cut short. The text then says the
// file is written as a .trd whose first file is named SINCLAIR.
std::string SignatureOfATrd(std::optional<std::size_t> sclLength, std::size_t size) {
    const std::string header =
        sclLength
            ? "по его заголовку SCL в файле должно быть " + std::to_string(*sclLength) +
                  " байт, а в нём " + std::to_string(size) + ", и контрольной суммы на её месте нет"
            : "заголовок SCL в нём обрезан";
    return "файл начинается с подписи SINCLAIR, как образ SCL, но " + header +
           "; а по размеру и служебному сектору это образ .trd: он и записывается как .trd "
           "(первый файл на диске, видно, назван SINCLAIR)";
}

// Shows the file's size beside the capacity of its type, with cylinders and sides.
ImageFailure ImageLargerThanItsType(const std::string& path, std::size_t size, int cylinders,
                                    int sides, std::size_t typeSize) {
    return ImageFailure("Образ " + Quoted(path) + " (" + std::to_string(size) +
                        " байт) больше, чем вмещает его тип диска (" +
                        std::to_string(cylinders) + " цилиндров, " + std::to_string(sides) +
                        " стороны: " + std::to_string(typeSize) + " байт).");
}

ImageFailure ImageNotRead(const std::string& path, int error) {
    return ImageFailure("Файл образа " + Quoted(path) + " не читается: " + SystemErrorText(error));
}

ImageFailure SclNotUsable(const std::string& path, const std::string& reason) {
    return ImageFailure("Образ " + Quoted(path) + " не годится для записи: " + reason +
                        ". Диск не тронут.");
}

ImageFailure SclLargerThanAnyDisk(const std::string& path, std::size_t size, std::size_t largest) {
    return ImageFailure("Образ SCL " + Quoted(path) + " (" + std::to_string(size) +
                        " байт) больше самого большого, что помещается на диск 80 × 2 (" +
                        std::to_string(largest) +
                        " байт): на одну дискету его файлы не поместятся. Диск не тронут.");
}

ImageFailure TargetIsAFolder(const std::string& target) {
    return ImageFailure(Quoted(target) + " — это папка. Укажите имя файла образа .trd.");
}

namespace {

// Checks the node kinds in turn; a mode matching none of them gets a generic phrase.
const char* KindOf(unsigned mode) {
    if (S_ISCHR(mode)) {
        return "символьное устройство";
    }
    if (S_ISBLK(mode)) {
        return "блочное устройство";
    }
    if (S_ISFIFO(mode)) {
        return "именованный канал (FIFO)";
    }
    if (S_ISSOCK(mode)) {
        return "сокет";
    }
    return "особый файл";
}

} // namespace

ImageFailure TargetNotAFile(const std::string& target, unsigned mode) {
    return ImageFailure(Quoted(target) + " — не обычный файл, а " + KindOf(mode) +
                        ": образ туда не записывается, чтобы не заменить его. Укажите имя "
                        "файла образа .trd.");
}

ImageFailure TargetLinksLeadNowhere(const std::string& target) {
    return ImageFailure("Символьные ссылки " + Quoted(target) +
                        " не ведут к файлу (ссылка на ссылку по кругу или в никуда). Укажите "
                        "другое имя файла образа.");
}

namespace {

// As `ls -l` shows them: rw-r--r--.
std::string PermissionsText(unsigned mode) {
    // The owner's group comes first: each shift of 6, 3 and 0 brings one group into the low three
    // bits. For example, 0644 gives rw-r--r-- and 0444 gives r--r--r--. Setuid, setgid and sticky
    // bits are not shown.
    std::string text;
    for (int shift = 6; shift >= 0; shift -= 3) {
        text += (mode >> shift) & 4 ? 'r' : '-';
        text += (mode >> shift) & 2 ? 'w' : '-';
        text += (mode >> shift) & 1 ? 'x' : '-';
    }
    return text;
}

} // namespace

// Says the disk was not read, since ResolveImageTarget refuses the target before the pull starts.
ImageFailure TargetWriteProtected(const std::string& target, unsigned mode) {
    return ImageFailure("Файл образа " + Quoted(target) + " защищён от записи (права " +
                        PermissionsText(mode) +
                        "): он не будет заменён, диск не читался. Разрешите запись в него "
                        "(chmod u+w) или выберите другое имя.");
}

// longest comes from pathconf(_PC_NAME_MAX) on the folder, or is NAME_MAX when lstat failed with
// ENAMETOOLONG.
ImageFailure ImageNameTooLong(const std::string& target, std::size_t length, std::size_t longest) {
    return ImageFailure("Имя файла образа " + Quoted(target) + " слишком длинное: " +
                        std::to_string(length) + " байт, а в этой папке можно не больше " +
                        std::to_string(longest) + ". Выберите имя короче.");
}

// ENOENT and ENOTDIR mean the folder is missing. EACCES, EROFS and EPERM mean there is no right to
// write, a read-only filesystem included. Other errors go through SystemErrorText.
ImageFailure TemporaryNotCreated(const std::string& folder, int error) {
    if (error == ENOENT || error == ENOTDIR) {
        return ImageFailure("Папка " + Quoted(folder) +
                            " для файла образа не существует. Выберите другую папку.");
    }
    if (error == EACCES || error == EROFS || error == EPERM) {
        return ImageFailure("Нет прав на запись в папку " + Quoted(folder) +
                            ". Выберите другую папку или измените права.");
    }
    return ImageFailure("Не удалось создать файл в папке " + Quoted(folder) + ": " +
                        SystemErrorText(error));
}

// Appended to failure texts. It is empty when no image lay at the target, so nothing is said about
// one.
std::string EarlierImageKept(bool earlierImage) {
    return earlierImage ? " Прежний файл образа не тронут." : "";
}

namespace {

// PutInPlace breaks out to the shared return, which also covers any value outside the three
// enumerators.
const char* Verb(ImageWriteStep step) {
    switch (step) {
    case ImageWriteStep::Write:
        return "записать";
    case ImageWriteStep::Flush:
        return "сохранить";
    case ImageWriteStep::PutInPlace:
        break;
    }
    return "поставить на место";
}

} // namespace

// The verb follows the failing step. ENOSPC and EDQUOT add a hint to free space, and the
// earlier-image note comes last.
ImageFailure ImageNotWritten(ImageWriteStep step, const std::string& target, int error,
                             bool earlierImage) {
    std::string message = std::string("Не удалось ") + Verb(step) + " новый файл образа " +
                          Quoted(target) + ": " + SystemErrorText(error) + ".";
    if (error == ENOSPC || error == EDQUOT) {
        message += " Освободите место на диске и повторите.";
    }
    return ImageFailure(message + EarlierImageKept(earlierImage));
}

// These reasons for a corrupt unread list go inside the parentheses of UnreadListCorrupt.
std::string SidecarWithoutHeader() {
    return "первая строка не «trd-unread 1 …»";
}

std::string SidecarHeaderFieldWrong(std::string_view field) {
    return "в первой строке нет поля «" + std::string(field) + "» или оно не годится";
}

// Quotes the offending line with its number; a valid line holds an image track number and a sector
// from 1 to 16.
std::string SidecarLineWrong(int lineNumber, std::string_view line) {
    return "строка " + std::to_string(lineNumber) + " (" + Quoted(line) +
           ") не годится: в ней должны быть номер дорожки образа и номер сектора 1..16";
}

std::string SidecarWithoutSectors() {
    return "в нём нет ни одного сектора";
}

std::string UnreadListTooLong() {
    return "он длиннее любого такого списка";
}

std::string UnreadListNotAFile(const std::string& path) {
    return "список нечитаемых секторов " + Quoted(path) + " — не обычный файл";
}

std::string UnreadListNotReadable(const std::string& path, int error) {
    return "список нечитаемых секторов " + Quoted(path) + " не читается: " + SystemErrorText(error);
}

std::string UnreadListCorrupt(const std::string& path, const std::string& reason) {
    return "список нечитаемых секторов " + Quoted(path) + " повреждён (" + reason + ")";
}

// ENOENT has its own text, because the list exists while the earlier image does not. Other errors
// go through SystemErrorText.
std::string EarlierImageNotReadable(const std::string& path, int error) {
    if (error == ENOENT) {
        return "прежнего образа " + Quoted(path) +
               " нет, есть только список его нечитаемых секторов";
    }
    return "прежний образ " + Quoted(path) + " не читается: " + SystemErrorText(error);
}

std::string EarlierImageNotAFile(const std::string& path) {
    return "прежний образ " + Quoted(path) + " — не обычный файл";
}

// Shows the size the list records beside the earlier image's actual size.
std::string UnreadListForOtherSize(const std::string& list, std::size_t listedSize,
                                   const std::string& image, std::size_t imageSize) {
    return "список нечитаемых секторов " + Quoted(list) + " составлен для образа в " +
           std::to_string(listedSize) + " байт, а прежний образ " + Quoted(image) + " — " +
           std::to_string(imageSize) + " байт";
}

std::string UnreadListForOtherImage(const std::string& list, const std::string& image) {
    return "прежний образ " + Quoted(image) + " изменился с тех пор, как был составлен список " +
           "нечитаемых секторов " + Quoted(list);
}

// The text first says the image was written. ENOSPC and EDQUOT add a hint to free space, and
// ENAMETOOLONG a hint to shorten the image name. Every variant ends by warning that a repeated
// pull will read the whole disk.
ImageFailure UnreadListNotWritten(const std::string& path, int error) {
    std::string message = "Образ записан, но список нечитаемых секторов " + Quoted(path) +
                          " не записан: " + SystemErrorText(error) + ".";
    if (error == ENOSPC || error == EDQUOT) {
        message += " Освободите место на диске.";
    } else if (error == ENAMETOOLONG) {
        message += " Имя файла образа слишком длинное: укоротите его.";
    }
    return ImageFailure(message + " Без этого списка повторное чтение в этот образ прочитает " +
                        "весь диск заново.");
}

// Returned as a warning string rather than thrown, since the image stands; a full disk adds a note
// about the flux file's size.
std::string FluxFileNotWritten(const std::string& path, int error) {
    std::string message = "Образ записан, но поток с диска не сохранён в " + Quoted(path) + ": " +
                          SystemErrorText(error) + ".";
    if (error == ENOSPC || error == EDQUOT) {
        message += " Освободите место на диске: поток занимает десятки мегабайт.";
    }
    return message;
}

std::string FluxFileWouldBeTheImage(const std::string& path) {
    return "Поток с диска не сохранён: его файл " + Quoted(path) +
           " — это сам образ. Назовите образ с расширением .trd или .scl.";
}

std::string FluxFileNameTaken(const std::string& path) {
    return "Поток с диска не сохранён: имя " + Quoted(path) + " занял другой файл.";
}

// For a file at the flux name that is not this program's SCP or could not be read; it is left
// untouched.
std::string FluxFileNotOurs(const std::string& path) {
    return "Поток с диска не сохранён: " + Quoted(path) +
           " — не файл потока, записанный этой программой (или не читается), и он оставлен как "
           "был. Переименуйте или удалите его, если нужен поток этого диска.";
}

// The one CopyFailure here, carrying ExitCode::Cancelled: the wait for another program's commit
// into the same target was stopped.
CopyFailure CommitWaitCancelled(const std::string& target) {
    return CopyFailure(ExitCode::Cancelled,
                       "Остановлено, пока другая программа записывала образ в тот же файл " +
                           Quoted(target) + ": этот образ не записан.");
}

// With ExistingTarget::Keep, a file appeared under the name during the read. The text asks for a
// new read so the disk takes the next free name.
ImageFailure ImageNameTakenMeanwhile(const std::string& target) {
    return ImageFailure("Образ не записан: пока читался диск, под именем " + Quoted(target) +
                        " появился другой файл, и он не будет заменён. Прочитайте диск ещё " +
                        "раз: он ляжет под следующим свободным именем.");
}

// Puts the quoted target before the reason and appends the earlier-image note.
ImageFailure SclNotMade(const std::string& target, const std::string& reason, bool earlierImage) {
    return ImageFailure(Quoted(target) + ": " + reason + "." + EarlierImageKept(earlierImage));
}
