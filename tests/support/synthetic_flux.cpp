/*
 * Generates a made-up revolution of flux intervals from a seeded xorshift64 generator, and cuts
 * one revolution's transition times out of any TrackFlux. TransitionsInTurn reads absolute
 * transition times through Transitions and keeps those between two index pulses.
 */
#include "synthetic_flux.h"

#include "flux_transitions.h"

#include <algorithm>

TrackFlux SyntheticRevolution(std::uint64_t seed, std::uint32_t ticksPerSecond, double fill) {
    TrackFlux flux;
    flux.ticksPerSecond = ticksPerSecond;
    // One turn is 0.2 s of ticks. At 24,000,000 ticks per second that is 4,800,000 ticks, with
    // 48-tick cells.
    const auto turn = std::uint64_t(ticksPerSecond * 0.2);
    const auto end = std::uint64_t(double(turn) * fill);
    const std::uint64_t cell = ticksPerSecond / 500'000; // 2 µs
    // The +1 makes seed 0 start from 1, since a zero xorshift state would stay zero.
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    std::uint64_t at = 0;
    while (true) {
        state ^= state << 13; // xorshift64
        state ^= state >> 7;
        state ^= state << 17;
        // Each interval is 2, 3 or 4 cells. For example, state % 3 == 1 gives 3 × 48 = 144 ticks
        // at 24 MHz.
        const std::uint64_t interval = cell * (2 + state % 3);
        // Stops before the interval that would pass end, so the last transition falls at or before
        // fill × turn.
        if (at + interval > end)
            break;
        flux.intervals.push_back(std::uint32_t(interval));
        at += interval;
    }
    flux.indexes = {0, turn};
    flux.duration = turn;
    return flux;
}

std::vector<std::uint64_t> TransitionsInTurn(const TrackFlux& flux, std::size_t index) {
    std::vector<std::uint64_t> turn;
    if (index + 1 >= flux.indexes.size())
        return turn;
    const std::uint64_t from = flux.indexes[index];
    const std::uint64_t to = flux.indexes[index + 1];
    for (const std::uint64_t at : Transitions(flux)) {
        // The range is (from, to], so a transition exactly on an index pulse belongs to the turn
        // it closes.
        if (at > from && at <= to)
            turn.push_back(at - from);
    }
    return turn;
}
