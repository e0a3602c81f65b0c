/*
 * Builds the Russian lines a box of disks shows. These are the prompts while it waits for the next
 * disk, the note when the drive still holds the disk just read, and each disk's start line. They
 * also include the closing record, with one line per disk and an overall verdict. Counts are
 * worded through Counted, given three noun forms each.
 */
#include "box_messages.h"

#include "russian_count.h"

std::string BoxWaitingLine(const std::string& image, bool driveEmpty) {
    return std::string(driveEmpty ? "Дисковод пуст. Вставьте следующий диск"
                                  : "Жду следующий диск: смените диск в дисководе") +
           ", он будет прочитан в " + image + ".";
}

// The window variant of the same-disk note names no keys; the console variant does.
std::string BoxConsoleKeysLine() {
    return "Ctrl-D или Ctrl-C — закончить; Enter — прочитать ещё раз тот же диск.";
}

std::string SameDiskLine(const std::string& image) {
    return "В дисководе тот же диск, что прочитан последним (дорожка 0 та же): он не читается "
           "снова. Смените диск или нажмите Enter, чтобы прочитать его ещё раз в " +
           image + ".";
}

std::string SameDiskWindowLine(const std::string& image) {
    return "В дисководе тот же диск, что прочитан последним (дорожка 0 та же). Смените диск "
           "или прочитайте его ещё раз в " +
           image + ".";
}

std::string BoxDiskStartedLine(int number, const std::string& image) {
    return "Диск " + std::to_string(number) + " читается в " + image + ".";
}

// Any code other than Done, Incomplete and Cancelled reads as a failure, followed by the disk's
// own failure text.
std::string BoxVerdict(const BoxDisk& disk) {
    switch (disk.code) {
    case ExitCode::Done:
        return "цел";
    case ExitCode::Incomplete:
        return Counted(disk.unreadable, "сектор не прочитан", "сектора не прочитаны",
                       "секторов не прочитаны");
    case ExitCode::Cancelled:
        return "прерван, образ не записан";
    default:
        return "образ не записан: " + disk.failure;
    }
}

// Label and file count appear only for a disk that produced an image, and kNoTrDosCatalogue in
// files replaces them with a no-catalogue note. Damaged names are appended for any disk that lists
// them, whatever its code.
std::string BoxDiskLine(const BoxDisk& disk) {
    std::string line = "Диск " + std::to_string(disk.number) + ": " + disk.image;
    const bool read = disk.code == ExitCode::Done || disk.code == ExitCode::Incomplete;
    if (read && disk.files == kNoTrDosCatalogue) {
        line += ", на диске нет каталога TR-DOS";
    } else if (read) {
        if (!disk.label.empty())
            line += ", «" + disk.label + "»";
        line += ", " + Counted(disk.files, "файл", "файла", "файлов");
    }
    line += " — " + BoxVerdict(disk);
    if (!disk.damaged.empty()) {
        std::string names;
        for (const std::string& name : disk.damaged)
            names += (names.empty() ? "" : ", ") + name;
        line += "; повреждены: " + names;
    }
    return line;
}

// Each disk that ended Done or Incomplete adds its bool as 1 to images. The final line depends
// only on the box's overall code, not on the per-disk list.
std::vector<std::string> BoxRecordLines(const std::vector<BoxDisk>& disks, ExitCode code) {
    int images = 0;
    for (const BoxDisk& disk : disks)
        images += disk.code == ExitCode::Done || disk.code == ExitCode::Incomplete;
    std::vector<std::string> lines{"Коробка дисков: " +
                                   Counted(long(disks.size()), "диск", "диска", "дисков") +
                                   ", образов создано " + std::to_string(images) + "."};
    for (const BoxDisk& disk : disks)
        lines.push_back("  " + BoxDiskLine(disk));
    lines.push_back(code == ExitCode::Done ? "Все образы целы."
                    : code == ExitCode::Incomplete
                        ? "Есть образы с нечитаемыми секторами (заполнены нулями)."
                        : "Не все диски дали образ.");
    return lines;
}
