#pragma once

#include "drive.h"
#include "drive_letter.h"

#include <memory>

// The real floppy controller behind /dev/fd0 and /dev/fd1, through the Linux floppy driver
// (linux_floppy_drive.h). Throws DriveFailure when the drive can't be had.
std::unique_ptr<Drive> OpenFloppyDrive(DriveLetter letter);

// Whether the machine has the drive on a PC floppy controller: its node is a block device of
// the Linux floppy driver (major 2).
bool HasFloppyDrive(DriveLetter letter);
