#pragma once

#include "head_convention.h"
#include "trdos_geometry.h"
#include "unread_sidecar.h"

#include <cstdint>
#include <vector>

// A disk as a pull read it, whole: every sector's bytes in .trd order, zeros where a sector
// did not read, and which did not.
struct PulledDisk {
    DiskGeometry geometry;
    std::vector<std::uint8_t> bytes;      // geometry.ImageSize() of them
    std::vector<ImageSector> unreadable;  // ascending
    // The head bytes side 1 was found with, for the next pull of the same disk.
    std::vector<HeadConvention> side1Conventions;
};
