/*
 * Builds the texts every drive backend shares: each failure starts with DriveName or the backend's
 * label, names paths through Quoted and errno values through SystemErrorText. Only DriveInUse
 * gives DriveFailure the DriveBusy kind. FolderFaultText turns a FolderCheck into a clause that
 * both DriveLockFolderUnfit and RuntimeFolderPassedOver fit into their sentences.
 */
#include "drive_messages.h"

#include "quoted.h"
#include "system_error_text.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

std::string DriveName(DriveLetter letter) {
    return std::string("Дисковод ") + DriveLetterName(letter);
}

DriveFailure DriveInUse(DriveLetter letter, std::string_view advice) {
    std::string message =
        DriveName(letter) + " занят другой программой. Дождитесь, пока она закончит, и повторите.";
    // With empty advice the message ends after the retry sentence, with no trailing space.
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

DriveFailure DiskSwappedDuringCopy(std::string_view label) {
    return DriveFailure(std::string(label) +
                        ": диск вынули или сменили, пока с ним шла работа. Дождитесь её конца, "
                        "прежде чем менять диск, и повторите.");
}

DriveFailure DriveFileNotOpened(DriveLetter letter, const std::string& path, int error) {
    return DriveFailure(DriveName(letter) + ": не открывается " + Quoted(path) + ": " +
                        SystemErrorText(error));
}

DriveFailure DriveNotLocked(DriveLetter letter, const std::string& path, int error) {
    return DriveFailure(DriveName(letter) + ": не удалось занять " + Quoted(path) + ": " +
                        SystemErrorText(error));
}

std::string FolderFaultText(const FolderCheck& check) {
    char mode[8];
    // Masking with 07777 drops the file-type bits, so a folder of mode 040777 prints as 0777;
    // eight bytes fit the four digits and the terminator.
    std::snprintf(mode, sizeof mode, "%04o", unsigned(check.mode & 07777));
    switch (check.fault) {
    case FolderCheck::Fault::None:
        break;
    case FolderCheck::Fault::NotAbsolute:
        return "это не абсолютный путь";
    case FolderCheck::Fault::Unreachable:
        // ENOENT, a missing folder, gets its own words; every other errno gets the system's text.
        return check.error == ENOENT ? "такой папки нет" : SystemErrorText(check.error);
    case FolderCheck::Fault::Link:
        return "это символическая ссылка, а через ссылку блокировки не ставятся";
    case FolderCheck::Fault::NotAFolder:
        // The stat mode tells a regular file apart from anything else that is not a folder, such
        // as a device.
        return S_ISREG(check.mode) ? "это обычный файл, а не папка" : "это не папка";
    case FolderCheck::Fault::OthersFolder:
        return "это папка другого пользователя (uid " + std::to_string(check.owner) + ")";
    case FolderCheck::Fault::OpenToOthers:
        return std::string("в эту папку могут писать и другие (права ") + mode + ")";
    }
    // Reached for Fault::None, the one case that does not return inside the switch.
    return "папка годится";
}

DriveFailure DriveLockFolderUnfit(DriveLetter letter, const std::string& folder,
                                  const FolderCheck& check) {
    return DriveFailure(DriveName(letter) + ": папка блокировок дисководов " + Quoted(folder) +
                        " не годится: " + FolderFaultText(check) +
                        ". Поэтому дисковод не занять. Удалите " + Quoted(folder) +
                        " (папку заново сделает программа) или задайте в XDG_RUNTIME_DIR свою "
                        "папку.");
}

std::string RuntimeFolderPassedOver(const DriveLockPlace& place) {
    // Only another user's folder gets the hint about su.
    const bool afterSu = place.runtimeFolderUnfit.fault == FolderCheck::Fault::OthersFolder;
    return "Внимание: XDG_RUNTIME_DIR (" + Quoted(place.runtimeFolder) +
           ") не годится для блокировок дисководов: " +
           FolderFaultText(place.runtimeFolderUnfit) + (afterSu ? ", так бывает после su" : "") +
           ". Блокировки — в " + Quoted(place.folder) + ", как без этой переменной.";
}
