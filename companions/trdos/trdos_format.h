#pragma once

#include <cstdint>

// TR-DOS's disk format as data, in one place: how TR-DOS FORMAT lays a disk out and what
// TR-DOS reads of it. The catalogue, the image files, the drives and the flux encoder read
// their facts of the format here.

// Every track holds 16 sectors of 256 bytes, numbered 1..16; their headers carry the size
// code N = 1 (128 << N bytes).
inline constexpr int kSectorsPerTrack = 16;
inline constexpr int kSectorSize = 256;
inline constexpr int kTrackSize = kSectorsPerTrack * kSectorSize;
inline constexpr int kTrDosSizeCode = 1;

// The disk FORMAT makes: 80 cylinders on 2 sides (its disk types also know 40 cylinders and
// one side).
inline constexpr int kStandardCylinders = 80;
inline constexpr int kStandardSides = 2;
// Magazine and demo disks were often formatted further, to 82-84 cylinders, for the space:
// TR-DOS reads them, and most drives step there. Its disk type still says 80.
inline constexpr int kMostCylinders = 84;

// The order sector numbers follow one another around a track: FORMAT writes 2:1
// (1,9,2,10,...,8,16), PC tools and most flux tools 1:1.
enum class Interleave { OneToOne, TwoToOne };
inline constexpr Interleave kFormatInterleave = Interleave::TwoToOne;

// The head byte in the sector headers of side 1: FORMAT writes 0 on both sides, PC tools the
// physical head, 1. Side 0 always says 0.
inline constexpr int kTrDosSide1HeadByte = 0;
inline constexpr int kPcSide1HeadByte = 1;

// The recording: MFM at 250 kbit/s on a disk turning at 300 rpm. The same disk in a 5.25"
// 1.2 MB drive, which turns at 360 rpm, reads at 300 kbit/s.
inline constexpr int kDataRateKbps = 250;
inline constexpr int kRevolutionsPerMinute = 300;

// A track as FORMAT records it, in bytes of MFM: the gap after the index (no index mark), then
// per sector its ID field, the gap before its data, the data field and the gap after it,
// each field led by 12 zero bytes and its sync marks; the rest of the turn is gap too.
struct TrackGaps {
    int afterIndex = 10;
    bool indexMark = false;
    int afterIndexMark = 0;
    int afterId = 22;
    int afterData = 60;
    int syncZeros = 12;
    std::uint8_t fill = 0x4E;
};
inline constexpr TrackGaps kFormatGaps{};
