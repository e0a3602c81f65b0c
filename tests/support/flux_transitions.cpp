/*
 * Converts a track's flux between gaps and running tick positions, so Transitions followed by
 * IntervalsOf gives back the original intervals.
 */
#include "flux_transitions.h"

std::vector<std::uint64_t> Transitions(const TrackFlux& flux) {
    std::vector<std::uint64_t> at;
    at.reserve(flux.intervals.size());
    std::uint64_t sum = 0;
    for (std::uint32_t interval : flux.intervals)
        at.push_back(sum += interval);
    return at;
}

std::vector<std::uint32_t> IntervalsOf(const std::vector<std::uint64_t>& transitions) {
    std::vector<std::uint32_t> intervals;
    intervals.reserve(transitions.size());
    std::uint64_t last = 0;
    for (std::uint64_t at : transitions) {
        // Each gap is measured from the previous tick, and the first from zero. For example, ticks
        // 5 and 12 give intervals 5 and 7.
        intervals.push_back(std::uint32_t(at - last));
        last = at;
    }
    return intervals;
}
