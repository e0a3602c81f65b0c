#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Where things are in an SCP file, for its reader and writer. Header fields are little-endian.
inline constexpr std::size_t kScpHeaderSize = 16;
inline constexpr std::size_t kScpVersionAt = 3;
inline constexpr std::size_t kScpDiskTypeAt = 4;
inline constexpr std::size_t kScpRevolutionsAt = 5;
inline constexpr std::size_t kScpStartTrackAt = 6;
inline constexpr std::size_t kScpEndTrackAt = 7;
inline constexpr std::size_t kScpFlagsAt = 8;
inline constexpr std::size_t kScpCellWidthAt = 9;
inline constexpr std::size_t kScpHeadsAt = 10;
inline constexpr std::size_t kScpResolutionAt = 11;
inline constexpr std::size_t kScpChecksumAt = 12;
// The track table: one offset per track from the start of the file, 0 for a track not there.
inline constexpr std::size_t kScpTrackTableAt = kScpHeaderSize;
inline constexpr std::size_t kScpTrackTableEnd = kScpTrackTableAt + 168 * 4;

// A track header: "TRK", the track number, then per revolution its index time, its number of
// flux words and the offset of its words from the start of this header.
inline constexpr std::size_t kScpTrackHeaderSize = 4;
inline constexpr std::size_t kScpRevolutionEntrySize = 12;

// The extension footer: 6 string offsets, two 64-bit times, 4 version bytes, "FPCS".
inline constexpr std::size_t kScpFooterSize = 48;
inline constexpr std::size_t kScpFooterApplicationAt = 16;
inline constexpr std::size_t kScpFooterCreatedAt = 24;
inline constexpr std::size_t kScpFooterModifiedAt = 32;
inline constexpr std::size_t kScpFooterApplicationVersionAt = 40;
inline constexpr std::size_t kScpFooterFormatRevisionAt = 43;

// The flux words are big-endian 16-bit intervals; 0 adds 65536 ticks to the next one.
inline constexpr std::uint32_t kScpCarry = 65536;

inline std::uint32_t ScpLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
           std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

// The 32-bit sum of the bytes, wrapping, as the header's checksum is made.
inline std::uint32_t ScpSum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::uint8_t byte : bytes)
        sum += byte;
    return sum;
}
