/*
 * Turns failures of the floppy backend into messages that say what went wrong and what the user
 * can do, each starting with the drive's name and device node. FloppyCallFailure picks a message
 * by errno, letting the failed call decide where one errno means different things; errors with no
 * special text get the call's generic wording and the system's text. Busy drives, write-protected
 * disks and swapped disks go through the shared messages of drive_messages.h, so every backend
 * words these the same way.
 */
#include "floppy_messages.h"

#include "drive_messages.h"
#include "system_error_text.h"

#include <cerrno>

namespace {

// The drive name followed by the node in parentheses, the form the shared label-taking messages
// expect.
std::string Label(const FloppyNode& node) { return DriveName(node.letter) + " (" + node.path + ")"; }

std::string Prefix(const FloppyNode& node) { return Label(node) + ": "; }

// The floppy= option of the driver numbers drives from 0: A is 0, B is 1.
std::string DriveTypeHint(const FloppyNode& node) {
    // Only A maps to unit 0; every other letter gets 1.
    const std::string unit = node.letter == DriveLetter::A ? "0" : "1";
    return "«sudo modprobe -r floppy; sudo modprobe floppy floppy=" + unit +
           ",4,cmos» (тип 4 — 3,5\" 1,44 МБ; 3 — 3,5\" 720 КБ; 2 — 5,25\" 1,2 МБ; "
           "1 — 5,25\" 360 КБ)";
}

const char* Doing(FloppyCall call) {
    switch (call) {
    case FloppyCall::Open:
        return "не открывается";
    case FloppyCall::Control:
        return "драйвер отказал в команде";
    case FloppyCall::Format:
        return "не удалось разметить дорожку";
    case FloppyCall::Read:
        return "ошибка чтения";
    case FloppyCall::Write:
        return "ошибка записи";
    }
    // Reached only for a value outside the enum, since every FloppyCall case returns.
    return "ошибка";
}

DriveFailure NoDevice(const FloppyNode& node) {
    return DriveFailure(
        Prefix(node) + "устройства нет: драйвер дисковода не загружен или контроллер этого "
        "дисковода не найден. Загрузите драйвер: «sudo modprobe floppy»; если тип дисковода "
        "в BIOS указан неверно, задайте его сами: " + DriveTypeHint(node) +
        ". USB-дисководы диски TR-DOS читать не могут.");
}

DriveFailure NoPermission(const FloppyNode& node) {
    return DriveFailure(
        Prefix(node) + "нет прав на устройство. Добавьте себя в группу disk («sudo adduser "
        "$USER disk») или установите правило udev из комплекта программы "
        "(60-trdos-floppy.rules, отдаёт /dev/fd* группе floppy, см. README) и добавьте себя "
        "в группу floppy («sudo adduser $USER floppy»); затем войдите в систему заново.");
}

} // namespace

DriveFailure FloppyCallFailure(const FloppyNode& node, FloppyCall call, int error) {
    switch (error) {
    case ENOENT:
    case ENXIO:
        return NoDevice(node);
    // At open, ENODEV means the driver has no such unit; from any later call it is read as an
    // empty drive.
    case ENODEV: // FDFMTBEG says so when it finds no disk
        return call == FloppyCall::Open ? NoDevice(node) : NoDisk(node);
    case EACCES:
    case EPERM:
        return NoPermission(node);
    case EBUSY:
        // A mounted disk is one thing that can hold the drive, so the shared busy message gets
        // that advice.
        return DriveInUse(node.letter, "Если диск смонтирован, отмонтируйте его.");
    case EROFS:
        return DiskWriteProtected(Label(node));
    case EIO:
        // Only formatting has its own EIO text, blaming the disk; EIO from reads and writes falls
        // to the generic text below.
        if (call == FloppyCall::Format) {
            return DriveFailure(Prefix(node) + "не удалось разметить дорожку (ошибка "
                                "ввода-вывода): диск повреждён или не подходит для этого "
                                "дисковода. Попробуйте другой диск.");
        }
        break;
    default:
        break;
    }
    // An EIO on a read, for example, gives the label, the read wording and the system's text for
    // EIO, closed by a full stop.
    return DriveFailure(Prefix(node) + Doing(call) + ": " + SystemErrorText(error) + ".");
}

DriveFailure NotFloppyDriverNode(const FloppyNode& node) {
    return DriveFailure(
        Prefix(node) + "это не устройство драйвера floppy. Программа работает только с "
        "дисководом на контроллере PC (на материнской плате или в микросхеме Super I/O). "
        "USB-дисководы диски TR-DOS читать не могут: контроллер им недоступен, они "
        "понимают только форматы PC.");
}

DriveFailure NoDisk(const FloppyNode& node) {
    return DriveFailure(Prefix(node) + "нет диска. Вставьте диск и повторите.");
}

// Wraps the shared message in this backend's label, which includes the device node.
DriveFailure DiskSwappedDuringCopy(const FloppyNode& node) {
    return DiskSwappedDuringCopy(Label(node));
}

DriveFailure CylinderOutOfReach(const FloppyNode& node, int cylinder, int reachable) {
    return DriveFailure(
        Prefix(node) + "нужен цилиндр " + std::to_string(cylinder) + ", а драйвер знает у "
        "дисковода только " + std::to_string(reachable) + " цилиндров. Если дисковод на 80 "
        "дорожек, а драйвер считает его 40-дорожечным, задайте тип дисковода: " +
        DriveTypeHint(node) + ".");
}

DriveFailure HeadersNotFormattable(const FloppyNode& node) {
    return DriveFailure(Prefix(node) + "внутренняя ошибка программы: драйвер floppy не может "
                        "разметить дорожку с такими заголовками секторов. Сообщите об этом "
                        "разработчикам.");
}
