#pragma once

#include "drive.h"
#include "drive_letter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The drive a letter stands for: the disk-image file named by TRDOS_DRIVE_A / TRDOS_DRIVE_B
// when that variable is set, otherwise the floppy drive itself. TRDOS_STANDIN_TRACK_DELAY_MS
// makes a stand-in wait that long per track read or write (tests use it to interrupt a run);
// the wait ends early once `cancelRequested()` is true. A drive opened for DriveUse::Read
// refuses to be changed.
std::unique_ptr<Drive> OpenDrive(DriveLetter letter, DriveUse use,
                                 std::function<bool()> cancelRequested);

// What the user should know before the drive a letter stands for is opened: for a stand-in,
// that $XDG_RUNTIME_DIR can't hold its lock, and where the lock goes instead. None otherwise.
std::optional<std::string> DriveNotice(DriveLetter letter);
