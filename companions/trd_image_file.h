#pragma once

#include "trdos_geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A .trd image checked and ready to be written onto a disk.
struct TrdImage {
    DiskGeometry geometry;
    std::uint8_t diskType = 0;
    std::size_t fileSize = 0;
    // The whole disk: a short file is padded with zeros up to the full geometry.
    std::vector<std::uint8_t> bytes;

    std::span<const std::uint8_t, kTrackSize> Track(int logicalTrack) const {
        return std::span<const std::uint8_t, kTrackSize>(
            bytes.data() + std::size_t(logicalTrack) * kTrackSize, kTrackSize);
    }
};

// Reads and checks a .trd file: a regular readable file, a whole number of 256-byte sectors,
// a valid disk-info sector, no larger than its disk type allows. Throws ImageFailure with
// the reason otherwise.
TrdImage LoadTrdImage(const std::string& path);
