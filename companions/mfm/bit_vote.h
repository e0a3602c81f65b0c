#pragma once

#include "sector_sighting.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// How sure a vote is of one bit.
struct BitSureness {
    // The margins of the reads for the value voted, less those of the reads against it: 128 for
    // one clear read, 0 for a tie or a bit nobody saw.
    int lead = 0;
    // The reads that saw the bit (a margin above 0) where none saw it the other way; 0 where
    // reads saw it both ways.
    int agreeing = 0;
};

// One sector's sightings voted bit by bit (data_field.h numbers the bits).
struct BitVote {
    std::vector<std::uint8_t> field;   // data, then the stored CRC, as far as any voter holds it
    std::vector<BitSureness> sureness; // per bit of `field`
    // Bits the voters read both ways, seen or not: a weak spot's, which reads differently each
    // time, whether or not the clock kept count over it.
    std::size_t differingBits = 0;
};

// Each bit of the `voters` among `sightings` (one sector's, one data mark) is the value whose
// reads have the greater sum of margins; on a tie the one more reads gave, then the first
// voter's. A voter votes on the bits it holds.
BitVote VoteBits(std::span<const SectorSighting> sightings, std::span<const std::size_t> voters);

// How sure one sighting alone is of each bit it holds: its margins.
std::vector<BitSureness> SurenessOf(const SectorSighting& sighting);
