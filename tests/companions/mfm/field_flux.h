#pragma once

#include "flux_damage.h"
#include "mfm_decoder.h"
#include "sector_record.h"
#include "sector_sighting.h"
#include "track_flux.h"

#include <cstdint>
#include <vector>

// The field's flux files of the random TR-DOS disk and the image they were made of, for the
// tests that damage their tracks.

inline constexpr const char* kGreaseweazleFile = "random-disk.gw.scp";       // 2 revolutions
inline constexpr const char* kFluxEngineFile = "random-disk.fluxengine.scp"; // 1 revolution
inline constexpr std::uint32_t kDataRate = 250'000;

// A track of a file (0..159), read once per file.
const TrackFlux& FieldTrack(const char* file, int track);

// The image's bytes of a sector (1..16) of a track.
std::vector<std::uint8_t> ImageSector(int track, int sector);

// The ID TR-DOS gives a sector: C = the cylinder, H = 0 on both sides, N = 1.
MfmSectorId TrdosId(int track, int sector);

// A reading's sighting of sector `sector` in revolution `revolution`; throws
// std::runtime_error if it holds none.
const SectorSighting& Sighting(const MfmTrackReading& reading, int revolution, int sector);

// Where a sighting's data field lies in the capture it was seen in, for flux_damage.
RecordCells DataFieldOf(const SectorSighting& sighting, const TrackFlux& capture);
