#pragma once

#include "trdos_format.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Cylinders and sides of a disk, as the disk type byte gives them.
struct DiskGeometry {
    int cylinders = 80;
    int sides = 2;

    int Tracks() const { return cylinders * sides; }
    std::size_t ImageSize() const { return std::size_t(Tracks()) * kTrackSize; }
    bool operator==(const DiskGeometry&) const = default;
};

// Used when a disk has no valid disk-info sector: the common TR-DOS disk.
inline constexpr DiskGeometry kDefaultGeometry{kStandardCylinders, kStandardSides};

// The disk type byte: 0x16 = 80 cylinders 2 sides, 0x17 = 40/2, 0x18 = 80/1, 0x19 = 40/1.
std::optional<DiskGeometry> GeometryFromDiskType(std::uint8_t type);
// The type byte of a geometry TR-DOS knows.
std::optional<std::uint8_t> DiskTypeOf(const DiskGeometry& geometry);
// The geometry whose whole image is this large, where only one is: 80 x 2 (655360 bytes) or
// 40 x 1 (163840). 327680 bytes are 40 x 2 or 80 x 1 alike, and no other size is a whole disk.
std::optional<DiskGeometry> GeometryOfImageSize(std::size_t size);
