#pragma once

#include "track_flux.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Flux for the flux board's tests, made up rather than recorded: a revolution of intervals of
// 2, 3 or 4 bit cells of 2 µs (4, 6 and 8 µs, as MFM at 250 kbit/s has them), picked by
// `seed`, at `ticksPerSecond`, filling `fill` of a 200 ms turn from the index.
TrackFlux SyntheticRevolution(std::uint64_t seed, std::uint32_t ticksPerSecond, double fill = 0.97);

// The transitions between index pulse `index` and the next one, as times from the first.
std::vector<std::uint64_t> TransitionsInTurn(const TrackFlux& flux, std::size_t index);
