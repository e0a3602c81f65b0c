#pragma once

#include "sector_sighting.h"

#include <cstddef>
#include <span>

// How two sightings of one sector read the bits both saw clearly (a margin of a quarter of a
// cell or more).
struct Agreement {
    std::size_t alike = 0;
    std::size_t seen = 0; // bits both saw clearly
};

Agreement AgreementOf(const SectorSighting& one, const SectorSighting& other);

// Whether the other sightings refute one whose CRC held: none agrees with it (9 in 10 of the
// bits both saw clearly, over 256 bits or more), and two that disagree with it (fewer than 3 in
// 4 alike) agree with each other as only true reads do (99 in 100 of 1024 bits or more). A read
// of garbage agrees with nothing, and its CRC holds by chance 1 time in 65 536, as the field's
// decoders take it. A true read is refuted only where two other reads are misread alike over
// half the field, as two slips of the same cells at the same place would be, and none reads it
// right.
bool Refuted(std::span<const SectorSighting> sightings, std::size_t candidate);
