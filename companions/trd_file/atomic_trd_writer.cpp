#include "atomic_trd_writer.h"

#include "image_target.h"
#include "trd_file_messages.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

AtomicTrdWriter::AtomicTrdWriter(std::string targetPath)
    : targetPath_(std::move(targetPath)), resolvedPath_(ResolveImageTarget(targetPath_)) {
    const std::string folder = FolderOf(resolvedPath_);
    if (const int error = replacement_.Create(folder, ModeForImage(resolvedPath_))) {
        throw TemporaryNotCreated(folder, error);
    }
}

void AtomicTrdWriter::WriteTrack(int logicalTrack, std::span<const std::uint8_t, kTrackSize> data) {
    off_t offset = off_t(logicalTrack) * kTrackSize;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written =
            pwrite(replacement_.Descriptor(), data.data() + done, data.size() - done, offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            ThrowWriteError("записать", errno);
        }
        done += std::size_t(written);
        offset += written;
    }
}

void AtomicTrdWriter::Commit() {
    if (const int error = replacement_.Flush()) {
        ThrowWriteError("сохранить", error);
    }
    if (const int error = replacement_.PutInPlaceOf(resolvedPath_)) {
        ThrowWriteError("поставить на место", error);
    }
}

void AtomicTrdWriter::ThrowWriteError(const char* what, int error) const {
    throw ImageNotWritten(what, targetPath_, error);
}
