#pragma once

#include "drive_letter.h"

#include <string>

// Holds a stand-in drive for this program alone. The drive is its file's path: a lock file
// named after the path (canonical, so links and letters that name the same file agree) in the
// user's lock folder (drive_lock_folder.h) holds it, so a file renamed into its place while a
// program works is still the drive that program holds. The file found there is held too, so
// that a program of another user, whose lock folder is another, is refused as well.
// Both through flock() and not fcntl: libdsk opens and closes the same file itself, and
// closing any descriptor of a file drops the process's fcntl locks on it, but not a flock.
// A program removes its lock file as it lets go, still holding it; one that finds the file it
// locked no longer under that name takes the lock again on a new one, so that two never
// hold the same path.
class ExclusiveLock {
public:
    // Throws DriveFailure naming the drive when another program holds it.
    ExclusiveLock(const std::string& canonicalPath, DriveLetter letter);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    // After another file was put at the path (a disk swapped in a box): holds that one too, so
    // that other users' programs stay refused. Lets the earlier file go only once the new one
    // is held; throws DriveFailure, still holding the earlier one, when another program holds
    // the new file.
    void HoldFileNow();

private:
    void Release();

    std::string filePath_;
    DriveLetter letter_;
    std::string lockPath_;
    int pathFd_ = -1;
    int fileFd_ = -1;
};
