#pragma once

#include "file_replacement.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <sys/types.h>

// Whether an image may take the place of a file at its target: a box of disks names each
// image anew and must never replace what appeared under that name meanwhile.
enum class ExistingTarget { Replace, Keep };

enum class ImageWriteStep; // trd_file_messages.h

// The new file of an image writer, made beside the target the user named and put in its place
// only in Commit(), after flushing it to the disk. Until then the target is never touched, and
// a replacement destroyed without Commit() (failure, cancel, even a kill) leaves nothing
// behind. A target that is a symbolic link keeps its link: the image goes where the link
// leads. The new file gets the old one's permissions, or the usual ones for a new file.
class ImageReplacement {
public:
    // Checks the target (ResolveImageTarget) and makes the new file; throws ImageFailure when
    // the target can't take an image or its folder can't take the new file.
    explicit ImageReplacement(std::string targetPath,
                              ExistingTarget existing = ExistingTarget::Replace);
    ImageReplacement(const ImageReplacement&) = delete;
    ImageReplacement& operator=(const ImageReplacement&) = delete;

    const std::string& TargetPath() const { return targetPath_; }
    // Whether a file lay at the target when it was checked: the image a failure leaves there.
    bool ReplacesAnImage() const { return replacesAnImage_; }
    // The new image's permissions: the earlier one's, or what the umask leaves of 0666. Files
    // written beside it take them too.
    mode_t Mode() const { return mode_; }

    void WriteAt(std::size_t offset, std::span<const std::uint8_t> bytes);
    // Puts the new file in place (with ExistingTarget::Keep, throws ImageFailure instead when a
    // file has come to lie at the target), then runs `alongside` (what goes with the image, its
    // list) while no other program commits into the same target (commit_lock.h).
    void Commit(const std::function<void()>& alongside = {});

private:
    [[noreturn]] void ThrowWriteError(ImageWriteStep step, int error) const;

    std::string targetPath_;   // as the user named it
    std::string resolvedPath_; // where the image goes
    bool replacesAnImage_;
    mode_t mode_;
    ExistingTarget existing_;
    FileReplacement replacement_;
};
