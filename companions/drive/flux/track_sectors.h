#pragma once

#include "drive.h"
#include "mfm_decoder.h"
#include "mfm_track_layout.h"

#include <optional>
#include <span>
#include <vector>

// What a floppy controller would have made of a track, and more, from every sighting of its
// records in every capture of it given: for each of the sectors 1..16 with the address's ID
// cylinder and head byte and TR-DOS's size code, the best evidence they give together
// (sector_combiner.h), and how it came (TrackData::recovery). Good data only where the data CRC
// holds over exactly these bytes; then the likeliest bytes of a sector whose CRC never held;
// then nothing (no ID, or no data field after it).
TrackData TrDosSectorsOf(std::span<const MfmTrackReading> readings, const TrackAddress& address);

// The first sector header with a good CRC in the capture, whatever it says (READ ID).
std::optional<SectorId> FirstHeaderOf(const MfmTrackReading& reading);

// The layout of a track whose headers are not TR-DOS's (a PC disk, say): the sector size and
// count its good headers give; none when it has none, or only TR-DOS's.
std::optional<OtherTrackFormat> OtherFormatOf(const MfmTrackReading& reading, DataRate rate);

// The records of a TR-DOS track as FORMAT lays them out: these headers in this physical
// order, each with its sector's bytes of `data` (sectors 1..16 in number order); a header
// whose number is outside 1..16 gets zeros.
std::vector<MfmSectorRecord> TrDosRecords(std::span<const SectorId> headers,
                                          std::span<const std::uint8_t, kTrackSize> data);

// FORMAT's gaps (trdos_format.h) as the MFM encoder takes them.
MfmTrackLayout TrDosTrackLayout();
