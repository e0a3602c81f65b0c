#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The layout of a CPCEMU disk image, plain ("MV - CPC") or extended ("EXTENDED"), checked
// before libdsk reads it: libdsk takes the headers' counts and sizes as they are, and a wrong
// one makes it divide by zero or read past its buffers. A file with neither signature is none
// of these formats and passes: libdsk's other readers decide about it.
//
// Both start with a 256-byte disk header (cylinders at 0x30, sides at 0x31; a DSK's one track
// size at 0x32, an EDSK's table of track sizes in 256s from 0x34), then one block per track
// in the order cylinder by cylinder, side by side: a Track-Info header (256 bytes, more for
// over 29 sectors) listing 8 bytes per sector from 0x18 (C, H, R, N, ST1, ST2, and in an EDSK
// the data length), then the sectors' data one after another (a DSK's 128 << N bytes each).
enum class DskFault {
    DiskHeaderCut,       // the file ends inside the disk header
    TooManySides,        // value: the sides; a floppy has one or two
    TrackTableOverflow,  // EDSK: value: cylinders x sides, more than the table holds (limit)
    TrackBlockEmpty,     // value: a track's size, less than its header (limit): 0 in an EDSK
    TrackPastEnd,        // value: where the track's block ends; limit: the file's size
    NoTrackInfo,         // the block does not start with "Track-Info\r\n"
    SectorListPastBlock, // value: the sectors listed; the list runs past the block (limit)
    SectorSizeCode,      // value: a sector's size code N, larger than any floppy's (limit)
    SectorDataPastBlock, // value: where the sector's data ends; limit: the block's size
};

struct DskLayoutFault {
    DskFault fault;
    int cylinder = -1; // the track's, where the fault is a track's
    int side = -1;
    int sector = -1; // the sector's place in its track's list, from 0
    std::size_t value = 0;
    std::size_t limit = 0;
};

// The first fault of the file's layout; none when libdsk may read it.
std::optional<DskLayoutFault> CheckDskLayout(std::span<const std::uint8_t> file);
