#pragma once

#include "trdos_geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A disk image checked and ready to be written onto a disk, one track at a time: a .trd file,
// or an SCL file (told by its signature, whatever its name) laid out as TR-DOS would lay its
// files out on a freshly formatted 80 x 2 disk, labelled with the file's name. The file is read
// whole, once, when it is checked (640 KB at most): what is written is exactly what was checked,
// whatever happens to the file meanwhile.
class TrdImageFile {
public:
    // Reads and checks the file: a regular readable file; a .trd of a whole number of 256-byte
    // sectors with a valid disk-info sector, no larger than its disk type allows; an SCL that
    // ParseScl accepts, whose forgiven defects it keeps. Throws ImageFailure with the reason
    // otherwise.
    explicit TrdImageFile(const std::string& path);
    TrdImageFile(const TrdImageFile&) = delete;
    TrdImageFile& operator=(const TrdImageFile&) = delete;

    const DiskGeometry& Geometry() const { return geometry_; }
    std::uint8_t DiskType() const { return diskType_; }
    bool LaidOutFromScl() const { return fromScl_; }
    // What the SCL got wrong that its reading forgave (ParseScl), in words for the user.
    const std::vector<std::string>& SclDefects() const { return sclDefects_; }
    // The tracks the file holds bytes for, a last partial one included; fewer than the
    // geometry's in a short image.
    int TracksHeld() const { return int((disk_.size() + kTrackSize - 1) / kTrackSize); }

    // A track of the whole disk: what lies beyond the end of a short file reads as zeros.
    void ReadTrack(int logicalTrack, std::span<std::uint8_t, kTrackSize> into) const;

private:
    void CheckTrd(const std::string& path, std::vector<std::uint8_t> bytes, std::size_t size);
    void LayOutScl(const std::string& path, std::span<const std::uint8_t> scl, std::size_t size);
    void TakeInfoSector(std::span<const std::uint8_t, kSectorSize> sector, const std::string& path);

    std::vector<std::uint8_t> disk_; // in .trd order: the .trd's bytes, or the SCL laid out
    bool fromScl_ = false;
    std::vector<std::string> sclDefects_;
    DiskGeometry geometry_;
    std::uint8_t diskType_ = 0;
};
