#pragma once

#include "drive_letter.h"

#include <string>

// Holds a file (a stand-in image or a device node) for this program alone, through flock().
// flock and not fcntl: libdsk opens and closes the same file itself, and closing any
// descriptor of a file drops the process's fcntl locks on it, but not a flock.
class ExclusiveLock {
public:
    // Throws DriveFailure naming the drive when another program holds the file.
    ExclusiveLock(const std::string& path, DriveLetter letter);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    int fd_ = -1;
};
