#pragma once

#include "trdos_geometry.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The catalogue fills track 0, sectors 1..8: 128 entries of 16 bytes.
inline constexpr int kCatalogueSectors = 8;
inline constexpr int kCatalogueEntrySize = 16;
inline constexpr int kCatalogueEntries = kCatalogueSectors * kSectorSize / kCatalogueEntrySize;
inline constexpr int kEntriesPerSector = kSectorSize / kCatalogueEntrySize;

// First name byte: 0x00 ends the catalogue, 0x01 marks a deleted file (whose space stays used
// until the disk is compacted).
inline constexpr std::uint8_t kEndOfCatalogue = 0x00;
inline constexpr std::uint8_t kDeletedFile = 0x01;

// Files are counted in sectors over the whole disk, 16 to a logical track: this is the index
// of logical track t, sector s (0..15 as the catalogue counts them) in that count.
inline constexpr int DiskSectorIndex(int logicalTrack, int sectorFromZero) {
    return logicalTrack * kSectorsPerTrack + sectorFromZero;
}

struct CatalogueEntry {
    std::array<std::uint8_t, 8> name{}; // blank-padded
    std::uint8_t type = 'C';            // 'B' BASIC, 'C' code, 'D' data array, '#' stream, ...
    // BASIC: length of program and variables, then length of the program alone (the autostart
    // line follows the body in the file itself). Code: load address, then length. Data arrays
    // and streams: (unused or part number), then length.
    std::uint16_t param1 = 0;
    std::uint16_t param2 = 0;
    std::uint8_t sectors = 0;
    std::uint8_t firstSector = 0; // 0..15
    std::uint8_t firstTrack = 0;  // logical track

    bool Deleted() const { return name[0] == kDeletedFile; }
    int LengthInBytes() const { return type == 'B' ? param1 : param2; }
    int FirstDiskSector() const { return DiskSectorIndex(firstTrack, firstSector); }
    int EndDiskSector() const { return FirstDiskSector() + sectors; } // one past the last
    bool Holds(int diskSector) const {
        return diskSector >= FirstDiskSector() && diskSector < EndDiskSector();
    }

    bool operator==(const CatalogueEntry&) const = default;
};

CatalogueEntry DecodeEntry(std::span<const std::uint8_t, kCatalogueEntrySize> bytes);
std::array<std::uint8_t, kCatalogueEntrySize> EncodeEntry(const CatalogueEntry& entry);

// The name as TR-DOS shows it: "GAME.B" (trailing blanks dropped, a dot, the type).
std::string ShownName(const CatalogueEntry& entry);
