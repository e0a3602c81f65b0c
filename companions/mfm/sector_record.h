#pragma once

#include <cstdint>

// A sector's ID field as it is recorded: C, H, R, N, any values.
struct MfmSectorId {
    std::uint8_t cylinder = 0; // C
    std::uint8_t head = 0;     // H
    std::uint8_t sector = 0;   // R
    std::uint8_t sizeCode = 0; // N: 128 << N bytes
    bool operator==(const MfmSectorId&) const = default;
};

// The mark that opens a data field: 0xFB normal, 0xF8 deleted.
enum class DataMark { None, Normal, Deleted };

// The bytes of IBM-style MFM records.
inline constexpr std::uint8_t kIdMark = 0xFE;
inline constexpr std::uint8_t kDataMark = 0xFB;
inline constexpr std::uint8_t kDeletedDataMark = 0xF8;
inline constexpr std::uint8_t kIndexMark = 0xFC;
inline constexpr std::uint8_t kA1 = 0xA1; // written with its clock missing before ID and data
inline constexpr std::uint8_t kC2 = 0xC2; // written with its clock missing before the index mark
// A1 and C2 as cells with the missing clock; no ordinary MFM byte gives these patterns.
inline constexpr std::uint16_t kA1Sync = 0x4489;
inline constexpr std::uint16_t kC2Sync = 0x5224;
inline constexpr int kSyncBytes = 3; // before every mark
inline constexpr int kCellsPerByte = 16;

// Bytes of data after a mark: N above 7 is taken as 7 (16 KB, more than any track holds).
inline constexpr int SectorBytes(std::uint8_t sizeCode) {
    return 128 << (sizeCode > 7 ? 7 : sizeCode);
}
