#pragma once

#include "track_flux.h"

#include <cstdint>
#include <optional>
#include <vector>

// One track as an SCP file stores it, for WriteScp.
struct ScpTrackWords {
    std::vector<std::uint32_t> indexTicks; // per revolution, in 25 ns ticks
    std::vector<std::uint32_t> wordCounts; // per revolution, carry words included
    std::vector<std::uint8_t> words;       // the revolutions' words back to back, big-endian
};

// The whole revolutions of the flux (at most `revolutions` of them) at 40 MHz: each transition
// at its own time converted and rounded (so the rounding never adds up), an interval of 0 mod
// 65536 lengthened by a tick (the format can't say it) and the next shortened by as much. The
// carry words of an interval spanning an index go in the revolution where their time passes,
// so a revolution without a transition (an unformatted track) still has words, and both tools
// keep it.
// None without a whole revolution, or with one the format can't time.
std::optional<ScpTrackWords> ScpWordsOf(const TrackFlux& flux, std::size_t revolutions);
