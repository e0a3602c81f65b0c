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
// C, H, R, N, in the order of the capture (each says which revolution it lies in). The capture
// is decoded as one stream, so a record across an index reads whole.
//
// A record is three A1 syncs (0x4489), its mark and body, its CRC. An ID field (0xFE) owns the
// data field (0xFB normal, 0xF8 deleted) that is the next mark and whose first sync begins
// within 1000 cells (62 bytes) of the end of the ID's CRC, as Greaseweazle pairs them; the usual
// gap there is 22 + 12 bytes. Another ID first, or no data mark in time, is an ID without data.
// An ID whose CRC fails still owns its data field, read at its N. An ID cut off by the end of
// the capture is left out. The clock recovery (clock_recovery.h) tolerates a transition one
// cell after another, as FluxEngine writes where a CRC meets the gap after it. A data field's
// bits after a stretch where the clock lost count of its cells are read where the timing puts
// them (clock_slips.h).
MfmTrackReading DecodeMfm(const TrackFlux& flux, std::uint32_t dataBitsPerSecond);
