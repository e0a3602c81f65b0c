#pragma once

#include "trdos_geometry.h"

#include <cstdint>
#include <span>
#include <string>

// Writes a .trd image beside its target under a temporary name and renames it over the
// target only in Commit(), after flushing it to the disk. Until then the target is never
// touched; a writer destroyed without Commit() (failure, cancel) removes its temporary file.
class AtomicTrdWriter {
public:
    // Creates the temporary file; throws ImageFailure when the folder can't take it.
    explicit AtomicTrdWriter(std::string targetPath);
    ~AtomicTrdWriter();
    AtomicTrdWriter(const AtomicTrdWriter&) = delete;
    AtomicTrdWriter& operator=(const AtomicTrdWriter&) = delete;

    void WriteTrack(int logicalTrack, std::span<const std::uint8_t, kTrackSize> data);
    void Commit();

    const std::string& TemporaryPath() const { return temporaryPath_; }

private:
    [[noreturn]] void ThrowWriteError(const char* what) const;

    std::string targetPath_;
    std::string temporaryPath_;
    int fd_ = -1;
    bool committed_ = false;
};
