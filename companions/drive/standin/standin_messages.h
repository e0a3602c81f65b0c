#pragma once

#include "copy_failure.h"
#include "drive_letter.h"
#include "dsk_layout.h"

#include <cstddef>
#include <string>

// What goes wrong with a disk-image file that stands in for a drive, in words for the user.
DriveFailure StandInMissing(DriveLetter letter, const std::string& path);
DriveFailure StandInInaccessible(DriveLetter letter, const std::string& path, int error);
DriveFailure StandInNotAFile(DriveLetter letter, const std::string& path);
DriveFailure StandInTooLarge(DriveLetter letter, const std::string& path, std::size_t size);
// The copy the first change goes onto could not be made beside the file.
DriveFailure StandInCopyNotMade(DriveLetter letter, const std::string& path, int error);
// `libdskError` is libdsk's own words, or empty where they would mislead.
DriveFailure StandInNotAnImage(DriveLetter letter, const std::string& path,
                               const std::string& libdskError);
// A DSK or EDSK whose headers don't hold together (dsk_layout.h): refused before libdsk reads it.
DriveFailure StandInMalformed(DriveLetter letter, const std::string& path,
                              const DskLayoutFault& fault);
DriveFailure StandInWithoutHeaders(DriveLetter letter, const std::string& path);
// `why`: libdsk's words or the system's; `error`: the system's error behind them, 0 for none.
DriveFailure StandInNotSaved(DriveLetter letter, const std::string& path, const std::string& why,
                             int error);
DriveFailure StandInNotWritten(DriveLetter letter, const std::string& path,
                               const std::string& libdskError);
