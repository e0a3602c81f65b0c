#include "stand_in_file_messages.h"

#include "drive_messages.h"
#include "quoted.h"
#include "system_error_text.h"

#include <cerrno>

namespace {

std::string Prefix(DriveLetter letter) { return DriveName(letter) + ": "; }

// What to do when the system refused to write a stand-in's new version, by its error.
std::string WhatToDoAbout(int error) {
    // No space left and an exceeded quota get the same advice, to free space. EFBIG comes from the
    // process's file size limit, so that advice names ulimit -f. Any other error, 0 included, gets
    // the general advice to check space and permissions.
    if (error == ENOSPC || error == EDQUOT) {
        return "Освободите место на диске и повторите.";
    }
    if (error == EFBIG) {
        return "Снимите ограничение размера файлов (ulimit -f) и повторите.";
    }
    return "Проверьте место на диске и права на файл.";
}

} // namespace

DriveFailure StandInMissing(DriveLetter letter, const std::string& path) {
    // A missing file is said as no disk in the drive, and the text shows how to make an image at
    // the same path with dskform.
    return DriveFailure(Prefix(letter) + "нет диска: файл-заменитель " + Quoted(path) +
                        " не найден. Проверьте путь в " + StandInVariable(letter) +
                        " или создайте образ, например: dskform -type edsk -format trdos640 " +
                        Quoted(path) + ".");
}

// Only the system's text for the errno follows; no advice is added.
DriveFailure StandInInaccessible(DriveLetter letter, const std::string& path, int error) {
    return DriveFailure(Prefix(letter) + "файл-заменитель " + Quoted(path) +
                        " недоступен: " + SystemErrorText(error));
}

DriveFailure StandInNotAFile(DriveLetter letter, const std::string& path) {
    return DriveFailure(Prefix(letter) + Quoted(path) + " — не файл образа диска. Укажите в " +
                        StandInVariable(letter) + " файл образа.");
}

// The size is given in bytes, through std::to_string.
DriveFailure StandInTooLarge(DriveLetter letter, const std::string& path, std::size_t size) {
    return DriveFailure(Prefix(letter) + "файл-заменитель " + Quoted(path) + " слишком велик (" +
                        std::to_string(size) +
                        " байт) для образа дискеты. Проверьте путь в " +
                        StandInVariable(letter) + ".");
}

DriveFailure StandInCopyNotMade(DriveLetter letter, const std::string& path, int error) {
    return DriveFailure(Prefix(letter) + "не удалось подготовить запись на файл-заменитель " +
                        Quoted(path) + ": " + SystemErrorText(error) + ". " +
                        WhatToDoAbout(error) + " Файл-заменитель не тронут.");
}

DriveFailure StandInNotSaved(DriveLetter letter, const std::string& path, const std::string& why,
                             int error) {
    // `why` goes in parentheses. An error of 0 falls through to the general advice.
    return DriveFailure(Prefix(letter) + "не удалось сохранить файл-заменитель " +
                        Quoted(path) + " (" + why + "). " + WhatToDoAbout(error) +
                        " Файл-заменитель не тронут: на нём прежний диск.");
}
