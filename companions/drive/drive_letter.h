#pragma once

// The two drives of the PC's floppy controller: A = /dev/fd0, B = /dev/fd1.
enum class DriveLetter { A, B };

char DriveLetterName(DriveLetter letter);
const char* FloppyDevicePath(DriveLetter letter);
// The environment variable naming a disk-image file that stands in for the drive.
const char* StandInVariable(DriveLetter letter);
