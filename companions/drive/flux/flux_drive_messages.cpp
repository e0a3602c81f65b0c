#include "flux_drive_messages.h"

#include "drive_messages.h"
#include "quoted.h"

DriveFailure TrackDoesNotFit(int cylinder, int side, const std::string& reason) {
    return DriveFailure("цилиндр " + std::to_string(cylinder) + ", сторона " +
                        std::to_string(side) + ": дорожка TR-DOS не помещается на оборот диска (" +
                        reason + "). Дисковод вращается слишком медленно или неисправен.");
}

DriveFailure FluxStandInMalformed(DriveLetter letter, const std::string& path,
                                  const std::string& reason) {
    // `reason` is spliced in just before a full stop and the advice to take another .scp file.
    return DriveFailure(DriveName(letter) + ": файл-заменитель " + Quoted(path) +
                        " повреждён: " + reason + ". Это не поток с дискеты, который можно "
                        "прочитать; возьмите другой файл .scp.");
}

DriveFailure TrackPastTheFluxFile(DriveLetter letter, const std::string& path, int cylinder) {
    // The limit of 84 cylinders is written into the text itself rather than taken from kScpTracks.
    return DriveFailure(DriveName(letter) + ": файл-заменитель " + Quoted(path) +
                        " хранит не больше 84 цилиндров, а записать нужно цилиндр " +
                        std::to_string(cylinder) + ".");
}

std::string FluxStandInForgiven(DriveLetter letter, const std::string& path,
                                const std::string& defect) {
    return std::string("файл-заменитель дисковода ") + DriveLetterName(letter) + " " + Quoted(path) +
           ": " + defect + ".";
}
