/*
 * Holds the drive's device open under a non-blocking exclusive flock for the object's lifetime. A
 * second program taking the same drive then fails at once instead of waiting.
 */
#include "exclusive_lock.h"

#include "copy_failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ExclusiveLock::ExclusiveLock(const std::string& path, char driveName) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        throw DriveFailure(std::string("Дисковод ") + driveName + ": не открывается «" + path +
                           "»: " + std::strerror(errno));
    }
    // With LOCK_NB, a lock already held fails at once with EWOULDBLOCK, which gets the busy
    // message. Any other error gets the system's text.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close(), because close() may overwrite it.
        const int error = errno;
        close(fd_);
        if (error == EWOULDBLOCK) {
            throw DriveFailure(std::string("Дисковод ") + driveName +
                               " занят другой программой. Дождитесь, пока она закончит, и "
                               "повторите.");
        }
        throw DriveFailure(std::string("Дисковод ") + driveName + ": не удалось занять «" + path +
                           "»: " + std::strerror(error));
    }
}

// Closing this descriptor releases the flock.
ExclusiveLock::~ExclusiveLock() { close(fd_); }
