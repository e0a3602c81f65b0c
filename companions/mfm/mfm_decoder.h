#pragma once

#include "sector_sighting.h"
#include "track_flux.h"

#include <cstdint>
#include <vector>

struct MfmTrackReading {
    std::vector<SectorSighting> sectors; // in the order of the capture
    std::vector<IndexMarkSighting> indexMarks;
};

// Every sighting of every sector record in an MFM capture at `dataBitsPerSecond`, whatever its
// C, H, R, N, in order, each revolution's apart. The capture is decoded as one stream, so a
// record across an index reads whole.
//
// A record is three A1 syncs (0x4489), its mark and body, its CRC. An ID field (0xFE) owns the
// data field (0xFB normal, 0xF8 deleted) whose first sync begins within 1000 cells (62 bytes)
// of the ID's CRC, the next mark; the usual gap there is 22 + 12 bytes, a WD1793 waits 43 and
// Greaseweazle 62. Another ID first, or none in time, is an ID without data. An ID cut off by the
// end of the capture is left out. The clock recovery (clock_recovery.h) tolerates a transition
// one cell after another, as FluxEngine writes where a CRC meets the gap after it.
MfmTrackReading DecodeMfm(const TrackFlux& flux, std::uint32_t dataBitsPerSecond);
