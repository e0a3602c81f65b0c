#include "drive_lock_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder for this user's locks alone: no one else may put lock files there or take them.
FolderCheck CheckOwnFolder(const std::string& folder, bool followLinks) {
    struct stat info {};
    if ((followLinks ? stat(folder.c_str(), &info) : lstat(folder.c_str(), &info)) != 0) {
        return {FolderCheck::Fault::Unreachable, errno};
    }
    if (S_ISLNK(info.st_mode)) {
        return {FolderCheck::Fault::Link};
    }
    if (!S_ISDIR(info.st_mode)) {
        return {FolderCheck::Fault::NotAFolder, 0, info.st_mode};
    }
    if (info.st_uid != getuid()) {
        return {FolderCheck::Fault::OthersFolder, 0, info.st_mode, info.st_uid};
    }
    if ((info.st_mode & 0022) != 0) {
        return {FolderCheck::Fault::OpenToOthers, 0, info.st_mode};
    }
    return {};
}

} // namespace

DriveLockPlace DriveLockFolder() {
    DriveLockPlace place;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    place.runtimeFolder = runtime != nullptr ? runtime : "";
    if (!place.runtimeFolder.empty()) {
        // The user's own variable: a link to the user's own folder is as good.
        place.runtimeFolderUnfit = place.runtimeFolder.front() == '/'
                                       ? CheckOwnFolder(place.runtimeFolder, true)
                                       : FolderCheck{FolderCheck::Fault::NotAbsolute};
        if (!place.RuntimeFolderPassedOver()) {
            place.folder = place.runtimeFolder + "/korvid-sablemint";
            return place;
        }
    }
    place.folder = "/tmp/korvid-sablemint-" + std::to_string(getuid());
    return place;
}

FolderCheck MakeDriveLockFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {FolderCheck::Fault::Unreachable, errno};
    }
    // In a folder everyone may write to, someone else may have made it first.
    return CheckOwnFolder(folder, false);
}
