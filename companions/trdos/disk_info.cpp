/*
 * Converts between the 256 raw bytes of the disk-info sector and DiskInfo, by fixed offsets within
 * the sector; the type and id offsets come from disk_info_sector.h. ParseDiskInfo takes each field
 * as it stands with no checking, and for any DiskInfo, parsing the output of EncodeDiskInfo gives
 * it back.
 */
#include "disk_info.h"

#include <algorithm>

namespace {

constexpr std::size_t kFirstFreeSector = 0xE1;
constexpr std::size_t kFirstFreeTrack = 0xE2;
constexpr std::size_t kFileCount = 0xE4;
constexpr std::size_t kFreeSectors = 0xE5;
constexpr std::size_t kPasswordArea = 0xEA;
constexpr std::size_t kPasswordLength = 9;
constexpr std::size_t kDeletedCount = 0xF4;
constexpr std::size_t kLabel = 0xF5;

} // namespace

DiskInfo ParseDiskInfo(std::span<const std::uint8_t, kSectorSize> sector) {
    DiskInfo info;
    info.firstFreeSector = sector[kFirstFreeSector];
    info.firstFreeTrack = sector[kFirstFreeTrack];
    info.diskType = sector[kInfoTypeOffset];
    info.fileCount = sector[kFileCount];
    // Little-endian across 0xE5 and 0xE6: the bytes 0xF0 0x09 give 0x09F0 = 2544, the default for
    // an empty 80 x 2 disk.
    info.freeSectors = std::uint16_t(sector[kFreeSectors] | sector[kFreeSectors + 1] << 8);
    info.id = sector[kInfoIdOffset];
    info.deletedCount = sector[kDeletedCount];
    // Copied byte for byte: padding blanks and unprintable bytes stay as they are.
    std::copy_n(sector.begin() + kLabel, info.label.size(), info.label.begin());
    return info;
}

std::array<std::uint8_t, kSectorSize> EncodeDiskInfo(const DiskInfo& info) {
    // Value-initialised, so every byte not written below stays zero, including 0xF3 between the
    // password area and deletedCount.
    std::array<std::uint8_t, kSectorSize> sector{};
    sector[kFirstFreeSector] = info.firstFreeSector;
    sector[kFirstFreeTrack] = info.firstFreeTrack;
    sector[kInfoTypeOffset] = info.diskType;
    sector[kFileCount] = info.fileCount;
    sector[kFreeSectors] = std::uint8_t(info.freeSectors & 0xFF);
    sector[kFreeSectors + 1] = std::uint8_t(info.freeSectors >> 8);
    sector[kInfoIdOffset] = info.id;
    // 0xEA plus 9 bytes ends at 0xF2, so the blanks never reach deletedCount at 0xF4.
    std::fill_n(sector.begin() + kPasswordArea, kPasswordLength, std::uint8_t(' '));
    sector[kDeletedCount] = info.deletedCount;
    std::copy(info.label.begin(), info.label.end(), sector.begin() + kLabel);
    return sector;
}
