#pragma once

#include "copy_failure.h"
#include "drive_letter.h"
#include "dsk_layout.h"
#include "stand_in_file_messages.h"

#include <cstddef>
#include <string>

// What goes wrong with a disk-image file that stands in for a drive, in words for the user.
// `libdskError` is libdsk's own words, or empty where they would mislead.
DriveFailure StandInNotAnImage(DriveLetter letter, const std::string& path,
                               const std::string& libdskError);
// A DSK or EDSK whose headers don't hold together (dsk_layout.h): refused before libdsk reads it.
DriveFailure StandInMalformed(DriveLetter letter, const std::string& path,
                              const DskLayoutFault& fault);
DriveFailure StandInWithoutHeaders(DriveLetter letter, const std::string& path);
DriveFailure StandInNotWritten(DriveLetter letter, const std::string& path,
                               const std::string& libdskError);
