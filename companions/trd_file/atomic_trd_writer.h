#pragma once

#include "file_replacement.h"
#include "trdos_geometry.h"

#include <cstdint>
#include <span>
#include <string>

// Writes a .trd image beside its target and puts it in the target's place only in Commit(),
// after flushing it to the disk. Until then the target is never touched, and a writer
// destroyed without Commit() (failure, cancel, even a kill) leaves nothing behind. A target
// that is a symbolic link keeps its link: the image goes where the link leads.
class AtomicTrdWriter {
public:
    // Checks the target (ResolveImageTarget) and makes the new file; throws ImageFailure when
    // the target can't take an image or its folder can't take the new file.
    explicit AtomicTrdWriter(std::string targetPath);
    AtomicTrdWriter(const AtomicTrdWriter&) = delete;
    AtomicTrdWriter& operator=(const AtomicTrdWriter&) = delete;

    void WriteTrack(int logicalTrack, std::span<const std::uint8_t, kTrackSize> data);
    void Commit();

private:
    [[noreturn]] void ThrowWriteError(const char* what, int error) const;

    std::string targetPath_;   // as the user named it
    std::string resolvedPath_; // where the image goes
    FileReplacement replacement_;
};
