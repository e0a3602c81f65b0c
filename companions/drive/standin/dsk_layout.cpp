/*
 * Walks a DSK or EDSK image the way libdsk will and returns the first count or size that would
 * take libdsk past its data. The disk header is checked first, then each track's block in file
 * order, and within each block its sector list and the data lengths that list claims. Each track
 * block starts where the last one ended, and each sector's data where the previous sector's did.
 */
#include "dsk_layout.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t kBlock = 256;
constexpr std::size_t kCylinders = 0x30;
constexpr std::size_t kSides = 0x31;
constexpr std::size_t kDskTrackSize = 0x32;
constexpr std::size_t kEdskTrackTable = 0x34;
// The EDSK track table runs from 0x34 to the end of the 256-byte header: 204 entries.
constexpr std::size_t kEdskTableEntries = kBlock - kEdskTrackTable;
constexpr std::size_t kSectorCount = 0x15;
constexpr std::size_t kSectorList = 0x18;
constexpr std::size_t kSectorInfoSize = 8;
constexpr std::size_t kSizeCode = 3;
constexpr std::size_t kDataLength = 6;
// 128 << 8 = 32 KB, more than a whole track of any floppy; libdsk's shift overflows far above.
constexpr std::size_t kLargestSizeCode = 8;
constexpr std::string_view kTrackInfo = "Track-Info\r\n";

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

std::size_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    // A little-endian 16-bit value; both callers read it within the 256-byte header or an 8-byte
    // sector entry.
    return std::size_t(bytes[at]) | std::size_t(bytes[at + 1]) << 8;
}

// The Track-Info header's size as libdsk reckons it: 256 bytes, rounded up past 29 sectors.
std::size_t TrackHeaderSize(std::size_t sectors) {
    // For 29 sectors the list ends at 0x18 + 232 = 256, so the header stays 256 bytes; 30 sectors
    // end at 264, rounded up to 512.
    const std::size_t list = kSectorList + sectors * kSectorInfoSize;
    return std::max(kBlock, (list + kBlock - 1) / kBlock * kBlock);
}

struct TrackPlace {
    int cylinder;
    int side;
};

// Marks faults of the disk header, which belong to no track.
constexpr TrackPlace kNoTrack{-1, -1};

DskLayoutFault Fault(DskFault fault, TrackPlace track, int sector = -1, std::size_t value = 0,
                     std::size_t limit = 0) {
    return {fault, track.cylinder, track.side, sector, value, limit};
}

std::optional<DskLayoutFault> CheckTrack(std::span<const std::uint8_t> block, TrackPlace track,
                                         bool extended) {
    if (!StartsWith(block, kTrackInfo))
        return Fault(DskFault::NoTrackInfo, track);
    const std::size_t sectors = block[kSectorCount];
    std::size_t offset = TrackHeaderSize(sectors);
    // Every sector entry read below lies under this header size, so this one check keeps the
    // loop's reads inside the block.
    if (offset > block.size())
        return Fault(DskFault::SectorListPastBlock, track, -1, sectors, block.size());
    for (std::size_t sector = 0; sector < sectors; ++sector) {
        const auto info = block.subspan(kSectorList + sector * kSectorInfoSize, kSectorInfoSize);
        const int place = int(sector);
        if (info[kSizeCode] > kLargestSizeCode)
            return Fault(DskFault::SectorSizeCode, track, place, info[kSizeCode],
                         kLargestSizeCode);
        // An EDSK stores each sector's length. A DSK's follows from N: N = 2 gives 128 << 2 = 512
        // bytes.
        const std::size_t length =
            extended ? Word(info, kDataLength) : std::size_t(128) << info[kSizeCode];
        // libdsk looks at a sector's first byte even when it has no data.
        if (offset + std::max<std::size_t>(length, 1) > block.size())
            return Fault(DskFault::SectorDataPastBlock, track, place, offset + length,
                         block.size());
        offset += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<DskLayoutFault> CheckDskLayout(std::span<const std::uint8_t> file) {
    // A file shorter than either signature passes untested, like any other non-DSK file.
    const bool extended = StartsWith(file, "EXTENDED");
    if (!extended && !StartsWith(file, "MV - CPC"))
        return std::nullopt;
    if (file.size() < kBlock)
        return Fault(DskFault::DiskHeaderCut, kNoTrack, -1, file.size(), kBlock);
    const std::size_t sides = file[kSides];
    if (sides > 2)
        return Fault(DskFault::TooManySides, kNoTrack, -1, sides, 2);
    // Zero cylinders or sides gives no tracks, and the header alone passes.
    const std::size_t tracks = std::size_t(file[kCylinders]) * sides;
    if (extended && tracks > kEdskTableEntries)
        return Fault(DskFault::TrackTableOverflow, kNoTrack, -1, tracks, kEdskTableEntries);

    std::size_t offset = kBlock;
    for (std::size_t track = 0; track < tracks; ++track) {
        // Track n is cylinder n / sides, side n % sides; with 2 sides, track 5 is cylinder 2, side
        // 1.
        const TrackPlace place{int(track / sides), int(track % sides)};
        // An EDSK gives each track's size in 256-byte units, where 0 means the track has no block
        // and the next check refuses it. A plain DSK gives one 16-bit size for every track.
        const std::size_t size = extended ? std::size_t(file[kEdskTrackTable + track]) * kBlock
                                          : Word(file, kDskTrackSize);
        if (size < kBlock)
            return Fault(DskFault::TrackBlockEmpty, place, -1, size, kBlock);
        if (offset + size > file.size())
            return Fault(DskFault::TrackPastEnd, place, -1, offset + size, file.size());
        if (auto fault = CheckTrack(file.subspan(offset, size), place, extended))
            return fault;
        offset += size;
    }
    return std::nullopt;
}
