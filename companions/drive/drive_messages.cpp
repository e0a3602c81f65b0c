#include "drive_messages.h"

#include "quoted.h"
#include "system_error_text.h"


std::string DriveName(DriveLetter letter) {
    return std::string("Дисковод ") + DriveLetterName(letter);
}

DriveFailure DriveInUse(DriveLetter letter, std::string_view advice) {
    std::string message =
        DriveName(letter) + " занят другой программой. Дождитесь, пока она закончит, и повторите.";
    if (!advice.empty()) {
        message += ' ';
        message += advice;
    }
    return DriveFailure(message, FailureKind::DriveBusy);
}

DriveFailure DiskWriteProtected(std::string_view label) {
    return DriveFailure(std::string(label) +
                        ": диск защищён от записи. Снимите защиту и повторите.");
}

DriveFailure DriveFileNotOpened(DriveLetter letter, const std::string& path, int error) {
    return DriveFailure(DriveName(letter) + ": не открывается " + Quoted(path) + ": " +
                        SystemErrorText(error));
}

DriveFailure DriveNotLocked(DriveLetter letter, const std::string& path, int error) {
    return DriveFailure(DriveName(letter) + ": не удалось занять " + Quoted(path) + ": " +
                        SystemErrorText(error));
}

DriveFailure DriveLockFolderNotOwn(DriveLetter letter, const std::string& folder) {
    return DriveFailure(DriveName(letter) + ": папка блокировок дисководов " + Quoted(folder) +
                        " принадлежит не вам или открыта для записи другим, поэтому дисковод " +
                        "не занять. Удалите её (её сделает заново программа) или задайте " +
                        "XDG_RUNTIME_DIR.");
}
