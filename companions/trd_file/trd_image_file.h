#pragma once

#include "trdos_geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A disk image checked and ready to be written onto a disk, one track at a time: a .trd file,
// or an SCL file (told by its signature, whatever its name) laid out as TR-DOS would lay its
// files out on a freshly formatted 80 x 2 disk, labelled with the file's name. The file is read
// whole, once, when it is checked (672 KB at most, 84 cylinders): what is written is exactly
// what was checked, whatever happens to the file meanwhile.
class TrdImageFile {
public:
    // Reads and checks the file: a regular readable file; a .trd of a whole number of 256-byte
    // sectors with a valid disk-info sector, no larger than its disk type allows (an 80-cylinder
    // type up to 84 cylinders, as disks were formatted further for the space), or one whose
    // type byte alone is unknown and whose size is that of one geometry (640 KB: 80 x 2); an
    // SCL that ParseScl accepts, whose forgiven defects it keeps. A file that begins with the
    // SCL signature is an SCL unless its checksum is not where its header puts it and it is a
    // .trd by its size and info sector (a disk whose first file is called SINCLAIR). Throws
    // ImageFailure with the reason otherwise.
    explicit TrdImageFile(const std::string& path);
    TrdImageFile(const TrdImageFile&) = delete;
    TrdImageFile& operator=(const TrdImageFile&) = delete;

    const DiskGeometry& Geometry() const { return geometry_; }
    std::uint8_t DiskType() const { return diskType_; }
    bool LaidOutFromScl() const { return fromScl_; }
    // What the file's reading forgave or took it for, in words for the user: what an SCL got
    // wrong (ParseScl), or why a file that begins as an SCL does was taken for a .trd.
    const std::vector<std::string>& Warnings() const { return warnings_; }
    // Why the geometry is the one the file's size gives, not its type byte's; empty when the
    // type byte gives it.
    const std::string& GeometryProblem() const { return geometryProblem_; }
    // An image of more than the 80 cylinders its type says (up to 84): those 80. The geometry
    // is then as long as the image.
    std::optional<int> TypeCylinders() const { return typeCylinders_; }
    // The tracks the file holds bytes for, a last partial one included; fewer than the
    // geometry's in a short image.
    int TracksHeld() const { return int((disk_.size() + kTrackSize - 1) / kTrackSize); }

    // A track of the whole disk: what lies beyond the end of a short file reads as zeros.
    void ReadTrack(int logicalTrack, std::span<std::uint8_t, kTrackSize> into) const;

private:
    void CheckTrd(const std::string& path, std::vector<std::uint8_t> bytes, std::size_t size);
    void LayOutScl(const std::string& path, std::span<const std::uint8_t> scl, std::size_t size);
    void TakeInfoSector(std::span<const std::uint8_t, kSectorSize> sector, std::size_t size,
                        const std::string& path);
    void ExtendPastItsType(std::size_t size, const std::string& path);

    std::vector<std::uint8_t> disk_; // in .trd order: the .trd's bytes, or the SCL laid out
    bool fromScl_ = false;
    std::vector<std::string> warnings_;
    std::string geometryProblem_;
    DiskGeometry geometry_;
    std::optional<int> typeCylinders_;
    std::uint8_t diskType_ = 0;
};
