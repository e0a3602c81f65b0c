#include "drive_factory.h"

#include "drive_lock_folder.h"
#include "drive_messages.h"
#include "floppy_drive.h"
#include "standin_drive.h"

#include <cstdlib>
#include <string>

namespace {

bool StandsIn(DriveLetter letter) {
    const char* standIn = std::getenv(StandInVariable(letter));
    return standIn != nullptr && *standIn != '\0';
}

std::chrono::milliseconds StandInTrackDelay() {
    const char* text = std::getenv("TRDOS_STANDIN_TRACK_DELAY_MS");
    return std::chrono::milliseconds(text != nullptr ? std::atoi(text) : 0);
}

} // namespace

std::unique_ptr<Drive> OpenDrive(DriveLetter letter, DriveUse use,
                                 std::function<bool()> cancelRequested) {
    if (StandsIn(letter)) {
        return std::make_unique<StandInDrive>(
            letter, std::getenv(StandInVariable(letter)), use,
            StandInDrive::Pace{StandInTrackDelay(), std::move(cancelRequested)});
    }
    return OpenFloppyDrive(letter);
}

std::optional<std::string> DriveNotice(DriveLetter letter) {
    if (!StandsIn(letter)) {
        return std::nullopt;
    }
    const DriveLockPlace place = DriveLockFolder();
    if (!place.RuntimeFolderPassedOver()) {
        return std::nullopt;
    }
    return RuntimeFolderPassedOver(place);
}
