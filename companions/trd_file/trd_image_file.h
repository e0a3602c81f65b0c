#pragma once

#include "trdos_geometry.h"

#include <cstdint>
#include <span>
#include <string>

// A .trd file checked and ready to be written onto a disk, read one track at a time.
class TrdImageFile {
public:
    // Opens and checks the file: a regular readable file, a whole number of 256-byte sectors,
    // a valid disk-info sector, no larger than its disk type allows. Throws ImageFailure with
    // the reason otherwise.
    explicit TrdImageFile(const std::string& path);
    ~TrdImageFile();
    TrdImageFile(const TrdImageFile&) = delete;
    TrdImageFile& operator=(const TrdImageFile&) = delete;

    const DiskGeometry& Geometry() const { return geometry_; }
    std::uint8_t DiskType() const { return diskType_; }
    // The tracks the file holds bytes for, a last partial one included; fewer than the
    // geometry's in a short image.
    int TracksHeld() const { return int((size_ + kTrackSize - 1) / kTrackSize); }

    // A track of the whole disk: what lies beyond the end of a short file reads as zeros.
    void ReadTrack(int logicalTrack, std::span<std::uint8_t, kTrackSize> into) const;

private:
    std::string path_;
    int fd_ = -1;
    std::size_t size_ = 0;
    DiskGeometry geometry_;
    std::uint8_t diskType_ = 0;
};
