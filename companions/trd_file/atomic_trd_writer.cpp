#include "atomic_trd_writer.h"

#include "trd_file_messages.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The new image gets the old one's permissions, or the usual ones for a new file.
mode_t ModeForImage(const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0) {
        return info.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

AtomicTrdWriter::AtomicTrdWriter(std::string targetPath) : targetPath_(std::move(targetPath)) {
    struct stat info {};
    if (stat(targetPath_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        throw TargetIsAFolder(targetPath_);
    }
    const std::string folder = FolderOf(targetPath_);
    std::string pattern = folder + "/." + NameOf(targetPath_) + ".part-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        throw TemporaryNotCreated(folder, errno);
    }
    temporaryPath_ = name.data();
    fchmod(fd_, ModeForImage(targetPath_));
}

AtomicTrdWriter::~AtomicTrdWriter() {
    if (committed_) {
        return;
    }
    if (fd_ >= 0) {
        close(fd_);
    }
    unlink(temporaryPath_.c_str());
}

void AtomicTrdWriter::WriteTrack(int logicalTrack, std::span<const std::uint8_t, kTrackSize> data) {
    off_t offset = off_t(logicalTrack) * kTrackSize;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = pwrite(fd_, data.data() + done, data.size() - done, offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            ThrowWriteError("записать");
        }
        done += std::size_t(written);
        offset += written;
    }
}

void AtomicTrdWriter::Commit() {
    if (fsync(fd_) != 0) {
        ThrowWriteError("сохранить");
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        ThrowWriteError("сохранить");
    }
    if (rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
        ThrowWriteError("переименовать готовый");
    }
    committed_ = true;
    // The rename itself survives a power cut only once the folder is flushed too.
    const int folder = open(FolderOf(targetPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

void AtomicTrdWriter::ThrowWriteError(const char* what) const {
    throw ImageNotWritten(what, temporaryPath_, targetPath_, errno);
}
