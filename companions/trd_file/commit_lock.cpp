#include "commit_lock.h"

#include "file_replacement.h"
#include "trd_file_messages.h"
#include "unread_sidecar.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <span>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Of fixed length whatever the target is called, so a target whose name is as long as the
// folder allows still has one; two names with one hash only share a lock.
std::string LockPathOf(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string name = target.substr(target.rfind('/') + 1);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(ImageFingerprint(std::span(
                      reinterpret_cast<const std::uint8_t*>(name.data()), name.size()))));
    return folder + "/.ks-lock-" + hash;
}

// Whether the locked file is still the one under the name: the holder before removes it.
bool StillInPlace(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

CommitLock::CommitLock(const std::string& resolvedTarget) : path_(LockPathOf(resolvedTarget)) {
    while (true) {
        // Read-only is enough for flock, and lets another user of the folder open the file.
        fd_ = open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            return;
        }
        if (flock(fd_, LOCK_EX) != 0) {
            const int error = errno;
            close(fd_);
            fd_ = -1;
            if (error == EINTR) {
                throw CommitWaitCancelled(resolvedTarget);
            }
            return;
        }
        if (StillInPlace(fd_, path_)) {
            return;
        }
        close(fd_);
    }
}

CommitLock::~CommitLock() {
    if (fd_ >= 0) {
        // Removed before it is let go: whoever waits on it then sees it gone and makes anew.
        unlink(path_.c_str());
        close(fd_);
    }
}
