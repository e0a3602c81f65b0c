/*
 * Keeps each track of the emulated disk as ascending transition ticks within one turn of the
 * board's clock. SetTrack only stores the given revolution; Laid converts it on first use, caches
 * the result in tracks_ and drops the given copy, which is why both maps are mutable behind const
 * readers. Transitions, Overwrite and Revolution all go through Laid, so a track that is set but
 * never touched is never converted.
 */
#include "emulated_flux_disk.h"

#include "flux_transitions.h"

#include <algorithm>

EmulatedFluxDisk::EmulatedFluxDisk(std::uint32_t sampleFrequency, std::uint64_t turnTicks)
    : sampleFrequency_(sampleFrequency), turnTicks_(turnTicks) {}

void EmulatedFluxDisk::SetTrack(TrackPlace place, TrackFlux revolution) {
    // Dropping the cached form makes the next Laid convert the new revolution instead of returning
    // stale flux.
    tracks_.erase(place);
    given_[place] = std::move(revolution);
}

// Returns a reference into tracks_; std::map keeps it valid while other places are added. A place
// with neither a cached nor a given track gets an empty vector, which reads as blank.
std::vector<std::uint64_t>& EmulatedFluxDisk::Laid(TrackPlace place) const {
    const auto laid = tracks_.find(place);
    if (laid != tracks_.end())
        return laid->second;
    std::vector<std::uint64_t>& transitions = tracks_[place];
    const auto given = given_.find(place);
    if (given == given_.end())
        return transitions; // blank
    const TrackFlux& revolution = given->second;
    const std::uint32_t from = revolution.ticksPerSecond;
    transitions.reserve(revolution.intervals.size());
    std::uint64_t measured = 0;
    for (const std::uint32_t interval : revolution.intervals) {
        measured += interval;
        // On the board's clock, rounded, in two steps so that no product overflows.
        const std::uint64_t at = from == sampleFrequency_
                                     ? measured
                                     : measured / from * sampleFrequency_ +
                                           ((measured % from) * sampleFrequency_ + from / 2) / from;
        // Intervals only add up, so the first tick past the turn ends the track.
        if (at >= turnTicks_)
            break;
        // Rounding can put two transitions on one tick; only strictly later ones are kept, so the
        // list stays strictly ascending.
        if (transitions.empty() || at > transitions.back())
            transitions.push_back(at);
    }
    given_.erase(given);
    return transitions;
}

const std::vector<std::uint64_t>& EmulatedFluxDisk::Transitions(TrackPlace place) const {
    return Laid(place);
}

void EmulatedFluxDisk::Overwrite(TrackPlace place, std::uint64_t from, std::uint64_t length,
                                 const std::vector<std::uint64_t>& written) {
    // Example: turn 1000, from 900, length 300 gives to = 1200, which clears 900..999 and 0..199;
    // a written tick of 150 lands at 50.
    length = std::min(length, turnTicks_);
    from %= turnTicks_;
    const std::uint64_t to = from + length; // past the turn when the write crosses the index
    const auto overwritten = [&](std::uint64_t at) {
        return (at >= from && at < to) || (to > turnTicks_ && at < to - turnTicks_);
    };
    std::vector<std::uint64_t>& transitions = Laid(place);
    std::erase_if(transitions, overwritten);
    for (const std::uint64_t at : written) {
        // Written ticks at or past the gate's length are dropped.
        if (at < length)
            transitions.push_back((from + at) % turnTicks_);
    }
    // Written flux merged with what survived must be sorted and deduplicated again, so the
    // ascending invariant that Laid sets still holds.
    std::sort(transitions.begin(), transitions.end());
    transitions.erase(std::unique(transitions.begin(), transitions.end()), transitions.end());
}

TrackFlux EmulatedFluxDisk::Revolution(TrackPlace place) const {
    return {sampleFrequency_, IntervalsOf(Transitions(place)), {0, turnTicks_}, turnTicks_};
}
