#pragma once

#include "emulated_board_streams.h"
#include "track_flux.h"

#include <compare>
#include <cstdint>
#include <map>
#include <vector>

struct TrackPlace {
    int cylinder = 0;
    int head = 0;
    auto operator<=>(const TrackPlace&) const = default;
};

// A disk in the emulated board's drive: each track's flux transitions in ticks of the board's
// clock from the index, within one turn. A track never recorded is blank: no flux at all.
class EmulatedFluxDisk {
public:
    EmulatedFluxDisk(std::uint32_t sampleFrequency, std::uint64_t turnTicks);

    // One index-to-index revolution at any sample clock; what lies past one turn is cut. It is
    // laid on the disk the first time the head reaches it, so a disk of many long tracks costs
    // only the tracks a test uses.
    void SetTrack(TrackPlace place, TrackFlux revolution);
    const std::vector<std::uint64_t>& Transitions(TrackPlace place) const;
    // Puts `written` (ticks from `from`) in place of the flux from `from` (ticks from the index)
    // for `length` ticks, on past the index if need be; never more than a turn.
    void Overwrite(TrackPlace place, std::uint64_t from, std::uint64_t length,
                   const std::vector<std::uint64_t>& written);
    // The track as one revolution from the index, at the board's clock.
    TrackFlux Revolution(TrackPlace place) const;
    std::uint64_t TurnTicks() const { return turnTicks_; }

    // A worn stretch of the track (emulated_board_streams.h); written flux there stays worn.
    void SetWeakSpot(TrackPlace place, WeakSpot spot) { weak_[place] = spot; }
    const WeakSpot* WeakSpotOf(TrackPlace place) const {
        const auto found = weak_.find(place);
        return found == weak_.end() ? nullptr : &found->second;
    }

    bool writeProtected = false;

private:
    std::vector<std::uint64_t>& Laid(TrackPlace place) const;

    std::uint32_t sampleFrequency_;
    std::uint64_t turnTicks_;
    mutable std::map<TrackPlace, TrackFlux> given_;
    mutable std::map<TrackPlace, std::vector<std::uint64_t>> tracks_;
    std::map<TrackPlace, WeakSpot> weak_;
};
