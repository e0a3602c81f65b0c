#pragma once

#include "mfm_decoder.h"
#include "sector_evidence.h"

#include <span>
#include <vector>

// Every sighting of the sector `id` whose ID CRC held, from any number of captures of its track
// (each decoded on its own), in the order of the captures given and of each capture.
std::vector<SectorSighting> SightingsOf(std::span<const MfmTrackReading> readings,
                                        const MfmSectorId& id);

// The best evidence the sightings of one sector give: the same C, H, R, N with a good ID CRC,
// from any revolutions and captures, bit k of each the same bit on the disk (sector_sighting.h).
// Tried in this order:
// 1. the first sighting whose CRC holds, as the field's decoders take it, unless the other
//    sightings refute it (sighting_agreement.h): Clean;
// 2. the sightings with the data mark most of them have (the first's on a tie) voted bit by bit,
//    each bit weighted by its margin (bit_vote.h), and the CRC tried on the vote: Combined;
// 3. the vote with the one bit flipped that makes its CRC hold, where its sureness points at
//    that bit (single_bit_mend.h); then the same for each whole voter alone: Mended;
// 4. the vote's bytes, good or not: Weak where voters read bits both ways, Unreadable where they
//    never did or there was one; NoData where no sighting had a data field.
// A good verdict is checked once more over exactly the bytes it returns.
SectorEvidence CombineSightings(std::span<const SectorSighting> sightings);
