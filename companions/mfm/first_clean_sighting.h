#pragma once

#include "sector_sighting.h"

#include <cstddef>
#include <optional>
#include <span>

// The field's way with one sector's sightings, as the field's decoders take a sector from
// several revolutions: the first sighting whose data CRC holds, nothing else.
std::optional<std::size_t> FirstCleanSighting(std::span<const SectorSighting> sightings);
