#pragma once

#include "drive.h"
#include "drive_letter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The drive a letter stands for. When TRDOS_DRIVE_A / TRDOS_DRIVE_B is set: the flux board on
// the serial device it names (any character device that is a terminal: its unit A or B), or
// the file it names standing in for the disk, an SCP flux file by its signature, any other
// through libdsk. Otherwise the floppy drive on the PC's controller, and where the machine has
// none, the first flux board found on USB (board_finder.h). TRDOS_STANDIN_TRACK_DELAY_MS
// makes a stand-in wait that long per track read or write (tests use it to interrupt a run);
// the wait ends early once `cancelRequested()` is true. A drive opened for DriveUse::Read
// refuses to be changed.
std::unique_ptr<Drive> OpenDrive(DriveLetter letter, DriveUse use,
                                 std::function<bool()> cancelRequested);

// What the user should know before the drive a letter stands for is opened: for a stand-in or
// a flux board, that $XDG_RUNTIME_DIR can't hold its lock, and where the lock goes instead.
// None otherwise.
std::optional<std::string> DriveNotice(DriveLetter letter);
