#include "drive_factory.h"

#include "floppy_drive.h"
#include "standin_drive.h"

#include <cstdlib>
#include <string>

namespace {

std::chrono::milliseconds StandInTrackDelay() {
    const char* text = std::getenv("TRDOS_STANDIN_TRACK_DELAY_MS");
    return std::chrono::milliseconds(text != nullptr ? std::atoi(text) : 0);
}

} // namespace

std::unique_ptr<Drive> OpenDrive(DriveLetter letter, DriveUse use,
                                 std::function<bool()> cancelRequested) {
    const char* standIn = std::getenv(StandInVariable(letter));
    if (standIn != nullptr && *standIn != '\0') {
        return std::make_unique<StandInDrive>(
            letter, standIn, use,
            StandInDrive::Pace{StandInTrackDelay(), std::move(cancelRequested)});
    }
    return OpenFloppyDrive(letter);
}
