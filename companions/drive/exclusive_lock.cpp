#include "exclusive_lock.h"

#include "drive_lock_folder.h"
#include "drive_messages.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// FNV-1a 64: the same name for the same path in every build of the programs.
std::uint64_t PathHash(const std::string& path) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : path) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    return hash;
}

// Opens `path` (creating it when `create`) and takes its flock, or throws. A node held as it
// is may be a board's terminal: it must not become the controlling terminal of a program
// without one (started from the desktop), whose unplugging would then hang it up.
int Hold(const std::string& path, bool create, DriveLetter letter) {
    const int fd = create ? open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)
                          : open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw DriveFileNotOpened(letter, path, errno);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        throw error == EWOULDBLOCK ? DriveInUse(letter) : DriveNotLocked(letter, path, error);
    }
    return fd;
}

// The lock file, held under its name: one removed by the program that held it, between being
// opened here and locked, is let go and the name tried again.
int HoldLockFile(const std::string& path, DriveLetter letter) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = Hold(path, true, letter);
        struct stat held {};
        struct stat named {};
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            return fd;
        }
        close(fd);
    }
    throw DriveInUse(letter);
}

// The lock file of a path in the user's lock folder, made when missing.
std::string LockFileOf(const std::string& canonicalPath, DriveLetter letter) {
    const std::string folder = DriveLockFolder().folder;
    const FolderCheck check = MakeDriveLockFolder(folder);
    if (check.fault == FolderCheck::Fault::Unreachable) {
        throw DriveNotLocked(letter, folder, check.error);
    }
    if (check.fault != FolderCheck::Fault::None) {
        throw DriveLockFolderUnfit(letter, folder, check);
    }
    char name[40];
    std::snprintf(name, sizeof name, "/drive-%016llx.lock",
                  static_cast<unsigned long long>(PathHash(canonicalPath)));
    return folder + name;
}

} // namespace

ExclusiveLock::ExclusiveLock(const std::string& canonicalPath, DriveLetter letter)
    : filePath_(canonicalPath), letter_(letter), lockPath_(LockFileOf(canonicalPath, letter)) {
    pathFd_ = HoldLockFile(lockPath_, letter);
    try {
        fileFd_ = Hold(canonicalPath, false, letter);
    } catch (...) {
        Release();
        throw;
    }
}

ExclusiveLock::~ExclusiveLock() {
    close(fileFd_);
    Release();
}

void ExclusiveLock::HoldFileNow() {
    struct stat held {};
    struct stat named {};
    // The file already held: a second flock of it would be refused by this program's own.
    if (fstat(fileFd_, &held) == 0 && stat(filePath_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        return;
    }
    const int fd = Hold(filePath_, false, letter_);
    close(fileFd_);
    fileFd_ = fd;
}

void ExclusiveLock::Release() {
    unlink(lockPath_.c_str());
    close(pathFd_);
}
