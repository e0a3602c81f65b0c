#include "drive_factory.h"

#include "board_finder.h"
#include "board_flux_device.h"
#include "drive_lock_folder.h"
#include "drive_messages.h"
#include "floppy_drive.h"
#include "flux_drive.h"
#include "scp_flux_device.h"
#include "standin_drive.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool StandsIn(DriveLetter letter) {
    const char* standIn = std::getenv(StandInVariable(letter));
    return standIn != nullptr && *standIn != '\0';
}

std::chrono::milliseconds StandInTrackDelay() {
    const char* text = std::getenv("TRDOS_STANDIN_TRACK_DELAY_MS");
    return std::chrono::milliseconds(text != nullptr ? std::atoi(text) : 0);
}

// A flux board's serial device: a character device that is a terminal.
bool IsTerminal(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return false;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const bool terminal = fd >= 0 && isatty(fd) != 0;
    if (fd >= 0) {
        close(fd);
    }
    return terminal;
}

std::unique_ptr<Drive> OnBoard(const std::string& port, DriveLetter letter,
                               std::function<bool()> cancelRequested) {
    return std::make_unique<FluxDrive>(
        std::make_unique<BoardFluxDevice>(BoardNode{port, letter}, std::move(cancelRequested)));
}

} // namespace

std::unique_ptr<Drive> OpenDrive(DriveLetter letter, DriveUse use,
                                 std::function<bool()> cancelRequested) {
    if (StandsIn(letter)) {
        const std::string path = std::getenv(StandInVariable(letter));
        if (IsTerminal(path)) {
            return OnBoard(path, letter, std::move(cancelRequested));
        }
        StandInPace pace{StandInTrackDelay(), std::move(cancelRequested)};
        if (IsScpFile(path)) {
            return std::make_unique<FluxDrive>(
                std::make_unique<ScpFluxDevice>(letter, path, use, std::move(pace)));
        }
        return std::make_unique<StandInDrive>(letter, path, use, std::move(pace));
    }
    // A PC of this decade has no floppy controller: a flux board serves as drives A and B.
    if (!HasFloppyDrive(letter)) {
        if (const auto boards = FindBoards(); !boards.empty()) {
            return OnBoard(boards.front().node, letter, std::move(cancelRequested));
        }
    }
    return OpenFloppyDrive(letter);
}

std::optional<std::string> DriveNotice(DriveLetter letter) {
    // Stand-ins and boards lock in the folder; a floppy drive's lock is its device's.
    const bool locksInTheFolder =
        StandsIn(letter) || (!HasFloppyDrive(letter) && !FindBoards().empty());
    if (!locksInTheFolder) {
        return std::nullopt;
    }
    const DriveLockPlace place = DriveLockFolder();
    if (!place.RuntimeFolderPassedOver()) {
        return std::nullopt;
    }
    return RuntimeFolderPassedOver(place);
}
