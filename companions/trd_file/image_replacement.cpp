/*
 * Builds an image in a new file beside the resolved target and puts it there only in Commit. The
 * constructor settles three things: where the image goes, whether a file lay there, and the new
 * file's mode. It then creates the new file in that folder, and WriteAt fills it. Commit flushes,
 * then puts the file in place and runs the caller's extra step under a CommitLock. Every write
 * failure is thrown as ImageNotWritten, which is told whether an earlier image stays.
 */
#include "image_replacement.h"

#include "commit_lock.h"
#include "image_target.h"
#include "trd_file_messages.h"
#include "write_whole.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool FileLiesAt(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// An existing target gives its permission bits with setuid, setgid and sticky. Otherwise the mode
// is 0666 less the umask. The umask can only be read by setting it, so it is set to 0 and restored
// at once. With umask 022: 0666 & ~022 = 0644.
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

ImageReplacement::ImageReplacement(std::string targetPath, ExistingTarget existing)
    : targetPath_(std::move(targetPath)), resolvedPath_(ResolveImageTarget(targetPath_)),
      replacesAnImage_(FileLiesAt(resolvedPath_)), mode_(ModeForImage(resolvedPath_)),
      existing_(existing) {
    const std::string folder = FolderOf(resolvedPath_);
    if (const int error = replacement_.Create(folder, mode_)) {
        throw TemporaryNotCreated(folder, error);
    }
}

void ImageReplacement::WriteAt(std::size_t offset, std::span<const std::uint8_t> bytes) {
    if (const int error = WriteWholeAt(replacement_.Descriptor(), off_t(offset), bytes)) {
        ThrowWriteError(ImageWriteStep::Write, error);
    }
}

void ImageReplacement::Commit(const std::function<void()>& alongside) {
    // Flushed before the lock is taken: that is the slow part, and needs no lock.
    if (const int error = replacement_.Flush()) {
        ThrowWriteError(ImageWriteStep::Flush, error);
    }
    const CommitLock lock(resolvedPath_);
    if (existing_ == ExistingTarget::Keep) {
        const int error = replacement_.PutAtNewName(resolvedPath_);
        if (error == EEXIST) {
            throw ImageNameTakenMeanwhile(targetPath_);
        }
        if (error != 0) {
            ThrowWriteError(ImageWriteStep::PutInPlace, error);
        }
    } else if (const int error = replacement_.PutInPlaceOf(resolvedPath_)) {
        ThrowWriteError(ImageWriteStep::PutInPlace, error);
    }
    if (alongside) {
        alongside();
    }
}

void ImageReplacement::ThrowWriteError(ImageWriteStep step, int error) const {
    throw ImageNotWritten(step, targetPath_, error, replacesAnImage_);
}
