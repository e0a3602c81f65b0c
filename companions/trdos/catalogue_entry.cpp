/*
 * Converts the 16-byte catalogue entries to and from CatalogueEntry and gives a file's name as
 * TR-DOS shows it. Bytes 0..7 hold the name and byte 8 the type; bytes 9..10 and 11..12 hold the
 * two parameters, low byte first. Bytes 13, 14 and 15 hold the sector count, the first sector and
 * the first track.
 */
#include "catalogue_entry.h"

#include "shown_text.h"

#include <algorithm>

CatalogueEntry DecodeEntry(std::span<const std::uint8_t, kCatalogueEntrySize> bytes) {
    CatalogueEntry entry;
    std::copy_n(bytes.begin(), entry.name.size(), entry.name.begin());
    entry.type = bytes[8];
    // Low byte first: bytes 0x00, 0x80 give 0x8000.
    entry.param1 = std::uint16_t(bytes[9] | bytes[10] << 8);
    entry.param2 = std::uint16_t(bytes[11] | bytes[12] << 8);
    entry.sectors = bytes[13];
    entry.firstSector = bytes[14];
    entry.firstTrack = bytes[15];
    return entry;
}

std::array<std::uint8_t, kCatalogueEntrySize> EncodeEntry(const CatalogueEntry& entry) {
    // Each field goes back to the byte it was decoded from, so encoding a decoded entry gives back
    // the same 16 bytes.
    std::array<std::uint8_t, kCatalogueEntrySize> bytes{};
    std::copy(entry.name.begin(), entry.name.end(), bytes.begin());
    bytes[8] = entry.type;
    bytes[9] = std::uint8_t(entry.param1 & 0xFF);
    bytes[10] = std::uint8_t(entry.param1 >> 8);
    bytes[11] = std::uint8_t(entry.param2 & 0xFF);
    bytes[12] = std::uint8_t(entry.param2 >> 8);
    bytes[13] = entry.sectors;
    bytes[14] = entry.firstSector;
    bytes[15] = entry.firstTrack;
    return bytes;
}

std::string ShownName(const CatalogueEntry& entry) {
    return ShownText(entry.name) + '.' + ShownCharacter(entry.type);
}
