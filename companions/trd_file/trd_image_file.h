#pragma once

#include "trdos_geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A disk image checked and ready to be written onto a disk, one track at a time: a .trd file,
// read from the file as the tracks are asked for, or an SCL file (told by its signature,
// whatever its name), held as TR-DOS would lay its files out on a freshly formatted 80 x 2
// disk, labelled with the file's name.
class TrdImageFile {
public:
    // Opens and checks the file: a regular readable file; a .trd of a whole number of 256-byte
    // sectors with a valid disk-info sector, no larger than its disk type allows; an SCL that
    // ParseScl accepts, whose forgiven defects it keeps. Throws ImageFailure with the reason
    // otherwise.
    explicit TrdImageFile(const std::string& path);
    ~TrdImageFile();
    TrdImageFile(const TrdImageFile&) = delete;
    TrdImageFile& operator=(const TrdImageFile&) = delete;

    const DiskGeometry& Geometry() const { return geometry_; }
    std::uint8_t DiskType() const { return diskType_; }
    bool LaidOutFromScl() const { return !laidOut_.empty(); }
    // What the SCL got wrong that its reading forgave (ParseScl), in words for the user.
    const std::vector<std::string>& SclDefects() const { return sclDefects_; }
    // The tracks the file holds bytes for, a last partial one included; fewer than the
    // geometry's in a short image.
    int TracksHeld() const { return int((size_ + kTrackSize - 1) / kTrackSize); }

    // A track of the whole disk: what lies beyond the end of a short file reads as zeros.
    void ReadTrack(int logicalTrack, std::span<std::uint8_t, kTrackSize> into) const;

private:
    void CheckTrd(const std::string& path);
    void LayOutScl(const std::string& path);
    void TakeInfoSector(std::span<const std::uint8_t, kSectorSize> sector, const std::string& path);

    std::string path_;
    int fd_ = -1;
    std::size_t size_ = 0;
    std::vector<std::uint8_t> laidOut_; // an SCL's disk; a .trd is read from the file
    std::vector<std::string> sclDefects_;
    DiskGeometry geometry_;
    std::uint8_t diskType_ = 0;
};
