#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A sector of a fixture disk: its cylinder as TR-DOS counts it, side and number 1..16.
struct FixtureSector {
    int cylinder = 0;
    int side = 0;
    int sector = 1;
};

// How a fixture disk is recorded. Every track holds 16 x 256-byte sectors, IDs C = cylinder,
// H = 0 on side 0 and side1HeadByte on side 1.
struct FixtureDisk {
    int cylinders = 80;
    int sides = 2;
    int side1HeadByte = 0;
    bool twoToOne = true;
    // A 40-track disk as an 80-track drive sees it: every cylinder shows up at two physical
    // cylinders, and physical cylinder p carries cylinder byte p / 2.
    bool doubleStepped = false;
    bool highDensity = false; // recorded at 500 kbit/s instead of 250
    std::vector<FixtureSector> crcErrors;
    std::vector<FixtureSector> missing;
};

// Writes the disk as an EDSK file through libdsk, with trd (the disk's bytes in .trd order)
// as its contents. Sectors with a bad data CRC get their EDSK status bytes patched, as libdsk
// has no call to make one; missing sectors are left out when the track is formatted.
void WriteEdskFixture(const std::string& path, const FixtureDisk& disk,
                      const std::vector<std::uint8_t>& trd);

// The bytes of a file; none when it is not a regular file.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// Random contents for a disk of this size, with a disk-info sector of this type (none: the
// sector is random too, so not TR-DOS).
std::vector<std::uint8_t> MakeTrdContents(int cylinders, int sides,
                                          std::optional<std::uint8_t> diskType, unsigned seed);

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
