#pragma once

#include "disk_info_sector.h"
#include "disk_label.h"
#include "trdos_geometry.h"

#include <array>
#include <cstdint>
#include <span>

// The fields of the disk-info sector (track 0, sector 9) that describe the files on the disk,
// taken as they are: checking them against the catalogue is CheckConsistency's work. The
// defaults are those of a freshly formatted, empty 80 x 2 disk with a blank label.
struct DiskInfo {
    std::uint8_t firstFreeSector = 0; // 0xE1: 0..15 within the first free track
    std::uint8_t firstFreeTrack = 1;  // 0xE2: a logical track
    std::uint8_t diskType = 0x16;     // 0xE3: 0x16..0x19
    std::uint8_t fileCount = 0;       // 0xE4: catalogue entries, deleted ones included
    std::uint16_t freeSectors = 2544; // 0xE5..0xE6, little-endian
    std::uint8_t id = kTrDosId;       // 0xE7
    std::uint8_t deletedCount = 0;    // 0xF4
    DiskLabel label{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}; // 0xF5..0xFC

    bool operator==(const DiskInfo&) const = default;
};

DiskInfo ParseDiskInfo(std::span<const std::uint8_t, kSectorSize> sector);

// The sector with these fields and everything else as TR-DOS FORMAT leaves it: zeros, and
// blanks in the password area 0xEA..0xF2.
std::array<std::uint8_t, kSectorSize> EncodeDiskInfo(const DiskInfo& info);
