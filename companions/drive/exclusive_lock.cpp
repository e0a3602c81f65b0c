#include "exclusive_lock.h"

#include "drive_messages.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ExclusiveLock::ExclusiveLock(const std::string& path, DriveLetter letter) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        throw DriveFileNotOpened(letter, path, errno);
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd_);
        throw error == EWOULDBLOCK ? DriveInUse(letter) : DriveNotLocked(letter, path, error);
    }
}

ExclusiveLock::~ExclusiveLock() { close(fd_); }
