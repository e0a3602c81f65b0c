#pragma once

#include "drive.h"
#include "drive_letter.h"

#include <memory>

// The real floppy controller behind /dev/fd0 and /dev/fd1. This is the one place the
// controller backend plugs in; until it exists, this throws DriveFailure saying so.
std::unique_ptr<Drive> OpenFloppyDrive(DriveLetter letter);
