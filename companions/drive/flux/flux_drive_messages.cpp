#include "flux_drive_messages.h"

DriveFailure TrackDoesNotFit(int cylinder, int side, const std::string& reason) {
    return DriveFailure("цилиндр " + std::to_string(cylinder) + ", сторона " +
                        std::to_string(side) + ": дорожка TR-DOS не помещается на оборот диска (" +
                        reason + "). Дисковод вращается слишком медленно или неисправен.");
}
