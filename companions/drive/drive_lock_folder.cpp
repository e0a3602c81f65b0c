#include "drive_lock_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

std::string DriveLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/') {
        return std::string(runtime) + "/korvid-sablemint";
    }
    return "/tmp/korvid-sablemint-" + std::to_string(getuid());
}

int MakeDriveLockFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return errno;
    }
    // In a folder everyone may write to, someone else may have made it first.
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 0022) != 0) {
        return EPERM;
    }
    return 0;
}
