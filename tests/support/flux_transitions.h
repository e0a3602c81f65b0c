#pragma once

#include "track_flux.h"

#include <cstdint>
#include <vector>

// A track's flux as the moments of its transitions rather than the gaps between them, the
// form in which tests move, drop and compare transitions.

// Ticks from the start of the capture to each transition.
std::vector<std::uint64_t> Transitions(const TrackFlux& flux);

// The intervals of transitions at these ticks (ascending) from the start of a capture.
std::vector<std::uint32_t> IntervalsOf(const std::vector<std::uint64_t>& transitions);
