#pragma once

#include "copy_failure.h"
#include "drive_letter.h"

#include <cstddef>
#include <string>

// What goes wrong with a file that stands in for a disk in a drive, whatever its format, in
// words for the user.
DriveFailure StandInMissing(DriveLetter letter, const std::string& path);
DriveFailure StandInInaccessible(DriveLetter letter, const std::string& path, int error);
DriveFailure StandInNotAFile(DriveLetter letter, const std::string& path);
DriveFailure StandInTooLarge(DriveLetter letter, const std::string& path, std::size_t size);
// The copy the first change goes onto could not be made beside the file.
DriveFailure StandInCopyNotMade(DriveLetter letter, const std::string& path, int error);
// `why`: the library's words or the system's; `error`: the system's error behind them, 0 for
// none.
DriveFailure StandInNotSaved(DriveLetter letter, const std::string& path, const std::string& why,
                             int error);
