#pragma once

#include "catalogue.h"
#include "trdos_geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A file to put on a test disk (test_disk.h says how a disk is recorded; this, what it holds).
struct DiskFile {
    std::string name; // up to 8 characters, blank-padded on the disk
    char type = 'C';
    std::uint16_t param1 = 0;
    std::uint16_t param2 = 0;
    int sectors = 1;
    bool deleted = false;           // first name byte 0x01
    std::optional<int> at{};        // disk sector index (track * 16 + sector); default: next
    std::optional<int> autostart{}; // BASIC: 0x80 0xAA and the line after param1 bytes
};

// A disk as TR-DOS would have left it after saving (and deleting) these files in this order;
// patches then overwrite single bytes of the image, to make it inconsistent.
struct DiskFiles {
    std::vector<DiskFile> files{};
    std::string label = "TESTDISK";
    DiskGeometry geometry{80, 2};
    std::uint8_t diskType = 0x16;
    std::vector<std::pair<std::size_t, std::uint8_t>> patches{}; // image offset, byte
};

// The whole image, written byte by byte from the layout (not through the library's encoders).
// Each file sector is filled with a pattern of its file and position.
std::vector<std::uint8_t> TrdWithFiles(const DiskFiles& disk);

// An SCL file of these files (name, type, parameters, sectors), put together byte by byte as
// the format describes it, not through the library's encoder; file i's sector s holds bytes of
// i, s and the position, so a sector out of place shows.
std::vector<std::uint8_t> SclWithFiles(const std::vector<DiskFile>& files);

// The image's catalogue read back with every sector of track 0 readable.
Catalogue CatalogueOf(const std::vector<std::uint8_t>& trd);

// Offsets for patches.
inline constexpr std::size_t kInfo = 0x800;
std::size_t EntryOffset(int index);
