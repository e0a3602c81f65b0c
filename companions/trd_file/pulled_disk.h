#pragma once

#include "head_convention.h"
#include "scp_image.h"
#include "unread_sidecar.h"

#include <cstdint>
#include <optional>
#include <vector>

// A disk as a pull read it, whole: every sector's bytes in .trd order (zeros where a sector
// did not read, a weak sector's likeliest bytes), and which did not read.
struct PulledDisk {
    std::vector<std::uint8_t> bytes;      // the image size of the disk's geometry
    std::vector<ImageSector> unreadable;  // ascending
    // The head bytes side 1 was found with, for the next pull of the same disk.
    std::vector<HeadConvention> side1Conventions;
    // Every revolution a flux board read of the disk, kept beside the image.
    std::optional<ScpImage> flux{};
    // A second pass of the disk the target's earlier pull read: its flux goes on the earlier.
    bool continuesEarlier = false;
};
