/*
 * Makes XDG_RUNTIME_DIR folders inside a test's scratch folder: a 0700 folder for this user, and
 * one handed to kNobody when the test runs as root.
 */
#include "runtime_folders.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

std::string PrivateFolder(const ScratchFolder& scratch, const std::string& name) {
    const std::string folder = scratch.Path(name);
    std::filesystem::create_directory(folder);
    // The chmod after creation sets the mode exactly, whatever the umask took away.
    chmod(folder.c_str(), 0700);
    return folder;
}

} // namespace

std::string OwnRuntimeFolder(const ScratchFolder& scratch) { return PrivateFolder(scratch, "run"); }

std::string OthersRuntimeFolder(const ScratchFolder& scratch) {
    // Only root can give a folder to another user. Otherwise "/" stands in as a folder this user
    // does not own, and it is also returned if the chown fails.
    if (geteuid() != 0) {
        return "/";
    }
    const std::string folder = PrivateFolder(scratch, "others");
    return chown(folder.c_str(), kNobody, kNobody) == 0 ? folder : "/";
}
