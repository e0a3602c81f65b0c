#include "file_replacement.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Hidden, short, and the same length whatever the target is called.
constexpr const char* kNamePattern = "/.ks-XXXXXX";

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A hidden name in the folder that no file is likely to have; linking under it fails with
// EEXIST if one has.
std::string RandomName(const std::string& folder) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::string suffix = kNamePattern;
    for (char& c : suffix) {
        if (c == 'X') {
            c = kLetters[random() % (sizeof kLetters - 1)];
        }
    }
    return folder + suffix;
}

void FlushFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!placed_ && !name_.empty()) {
        unlink(name_.c_str());
    }
}

int FileReplacement::Create(const std::string& folder, mode_t mode) {
    folder_ = folder;
    fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ >= 0) {
        fchmod(fd_, mode); // the umask applied to open()'s mode; this is the mode asked for
        return 0;
    }
    // EOPNOTSUPP and EISDIR say the filesystem (or the kernel) can't make unnamed files.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return errno;
    }
    std::string pattern = folder + kNamePattern;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        return errno;
    }
    name_ = name.data();
    fchmod(fd_, mode);
    return 0;
}

std::string FileReplacement::Path() const { return name_.empty() ? ProcPath(fd_) : name_; }

int FileReplacement::Flush() { return fsync(fd_) == 0 ? 0 : errno; }

// Gives the unnamed file `name`; EEXIST when a file has it.
int FileReplacement::LinkAs(const std::string& name) const {
    // Through /proc anyone may link the file; AT_EMPTY_PATH needs a capability.
    int result =
        linkat(AT_FDCWD, ProcPath(fd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (result != 0 && errno == ENOENT) {
        result = linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    }
    return result == 0 ? 0 : errno;
}

int FileReplacement::LinkUnderTemporaryName() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = RandomName(folder_);
        const int error = LinkAs(name);
        if (error == 0) {
            name_ = name;
        }
        if (error != EEXIST) {
            return error;
        }
    }
    return EEXIST;
}

int FileReplacement::PutInPlaceOf(const std::string& target) {
    if (const int error = Flush()) {
        return error;
    }
    if (name_.empty()) {
        if (const int error = LinkUnderTemporaryName()) {
            return error;
        }
    }
    if (rename(name_.c_str(), target.c_str()) != 0) {
        return errno;
    }
    placed_ = true;
    // The rename itself survives a power cut only once the folder is flushed too.
    FlushFolder(folder_);
    return 0;
}

int FileReplacement::PutAtNewName(const std::string& target) {
    if (const int error = Flush()) {
        return error;
    }
    // A link, unlike a rename, never takes the place of a file already there.
    const int error = name_.empty() ? LinkAs(target)
                                    : (link(name_.c_str(), target.c_str()) == 0 ? 0 : errno);
    if (error != 0) {
        return error;
    }
    placed_ = true;
    if (!name_.empty()) {
        unlink(name_.c_str());
    }
    FlushFolder(folder_);
    return 0;
}
