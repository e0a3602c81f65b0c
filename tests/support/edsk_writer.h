#pragma once

#include "test_disk.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the disk as an EDSK file through libdsk, with `contents` (the disk's bytes in .trd
// order) as its sectors. Sectors with a bad data CRC get their EDSK status bytes patched, as
// libdsk has no call to make one; missing sectors are left out when the track is formatted.
// EDSK keeps one rate per track, "double density" or "high density": 500 kbit/s is the latter.
void WriteEdskDisk(const std::string& path, const TestDisk& disk,
                   const std::vector<std::uint8_t>& contents);

// An EDSK file with no track formatted: a blank disk.
void WriteBlankEdsk(const std::string& path);
