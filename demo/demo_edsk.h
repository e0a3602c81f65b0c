#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A sector of the disk: logical track (cylinder * 2 + side) and number 1..16.
struct DemoSector {
    int logicalTrack = 0;
    int sector = 1;
};

// Writes an 80 x 2 TR-DOS disk as an EDSK file through libdsk, as TR-DOS FORMAT records it
// (head byte 0 on both sides, sectors 2:1), with `image` (in .trd order) as its sectors. The
// listed sectors get a data CRC error: EDSK keeps it in each sector's status bytes, which
// libdsk has no call for, so they are patched in the file. Written under a temporary name and
// renamed, so a failed run leaves no half-written disk. Throws std::runtime_error.
void WriteDemoEdsk(const std::string& path, std::span<const std::uint8_t> image,
                   const std::vector<DemoSector>& crcErrors);
