/*
 * Returns the index of the earliest sighting whose data CRC held, or nothing when none did; no
 * bits are compared.
 */
#include "first_clean_sighting.h"

#include <algorithm>

std::optional<std::size_t> FirstCleanSighting(std::span<const SectorSighting> sightings) {
    const auto clean = std::find_if(sightings.begin(), sightings.end(),
                                    [](const SectorSighting& s) { return s.dataCrcGood; });
    if (clean == sightings.end())
        return std::nullopt;
    return std::size_t(clean - sightings.begin());
}
