#include "emulated_flux_disk.h"

#include <algorithm>

EmulatedFluxDisk::EmulatedFluxDisk(std::uint32_t sampleFrequency, std::uint64_t turnTicks)
    : sampleFrequency_(sampleFrequency), turnTicks_(turnTicks) {}

void EmulatedFluxDisk::SetTrack(TrackPlace place, const TrackFlux& revolution) {
    std::vector<std::uint64_t>& transitions = tracks_[place];
    transitions.clear();
    std::uint64_t measured = 0;
    for (const std::uint32_t interval : revolution.intervals) {
        measured += interval;
        // On the board's clock, rounded; long double holds the product of two 32-bit clocks.
        const auto at = std::uint64_t(
            (long double)measured * sampleFrequency_ / revolution.ticksPerSecond + 0.5L);
        if (at >= turnTicks_)
            break;
        if (transitions.empty() || at > transitions.back())
            transitions.push_back(at);
    }
}

const std::vector<std::uint64_t>& EmulatedFluxDisk::Transitions(TrackPlace place) const {
    static const std::vector<std::uint64_t> kBlank;
    const auto found = tracks_.find(place);
    return found == tracks_.end() ? kBlank : found->second;
}

void EmulatedFluxDisk::Overwrite(TrackPlace place, std::uint64_t from, std::uint64_t length,
                                 const std::vector<std::uint64_t>& written) {
    length = std::min(length, turnTicks_);
    from %= turnTicks_;
    const std::uint64_t to = from + length; // past the turn when the write crosses the index
    const auto overwritten = [&](std::uint64_t at) {
        return (at >= from && at < to) || (to > turnTicks_ && at < to - turnTicks_);
    };
    std::vector<std::uint64_t>& transitions = tracks_[place];
    std::erase_if(transitions, overwritten);
    for (const std::uint64_t at : written) {
        if (at < length)
            transitions.push_back((from + at) % turnTicks_);
    }
    std::sort(transitions.begin(), transitions.end());
    transitions.erase(std::unique(transitions.begin(), transitions.end()), transitions.end());
}

TrackFlux EmulatedFluxDisk::Revolution(TrackPlace place) const {
    TrackFlux flux;
    flux.ticksPerSecond = sampleFrequency_;
    std::uint64_t last = 0;
    for (const std::uint64_t at : Transitions(place)) {
        flux.intervals.push_back(std::uint32_t(at - last));
        last = at;
    }
    flux.indexes = {0, turnTicks_};
    flux.duration = turnTicks_;
    return flux;
}
