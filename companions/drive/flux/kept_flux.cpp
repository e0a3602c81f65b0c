#include "kept_flux.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

std::uint64_t Tail(const TrackFlux& flux) {
    const std::uint64_t fluxTime =
        std::accumulate(flux.intervals.begin(), flux.intervals.end(), std::uint64_t{0});
    return flux.duration > fluxTime ? flux.duration - fluxTime : 0;
}

// `more` after `kept`, its first index where `kept` ends: the time from the last transition
// of `kept` to its end goes into the first interval of `more`.
void Append(TrackFlux& kept, const TrackFlux& more) {
    if (kept.ticksPerSecond != more.ticksPerSecond) {
        throw std::logic_error("flux of one track kept at two sample clocks");
    }
    const std::uint64_t tail = Tail(kept);
    const std::uint64_t offset = kept.duration;
    for (std::size_t i = 0; i < more.intervals.size(); ++i) {
        kept.intervals.push_back(i == 0 ? std::uint32_t(more.intervals[0] + tail)
                                        : more.intervals[i]);
    }
    for (std::size_t i = 1; i < more.indexes.size(); ++i) {
        kept.indexes.push_back(offset + more.indexes[i]);
    }
    kept.duration += more.duration;
}

} // namespace

TrackFlux WholeRevolutions(const TrackFlux& capture) {
    TrackFlux whole;
    whole.ticksPerSecond = capture.ticksPerSecond;
    if (capture.indexes.size() < 2) {
        return whole;
    }
    const std::uint64_t first = capture.indexes.front();
    const std::uint64_t last = capture.indexes.back();
    for (const std::uint64_t index : capture.indexes) {
        whole.indexes.push_back(index - first);
    }
    whole.duration = last - first;
    std::uint64_t at = 0;        // where the transition lies in the capture
    std::uint64_t previous = first; // the last transition kept, or the first index
    for (const std::uint32_t interval : capture.intervals) {
        at += interval;
        if (at <= first) {
            continue;
        }
        if (at > last) {
            break;
        }
        whole.intervals.push_back(std::uint32_t(at - previous));
        previous = at;
    }
    return whole;
}

void KeptFlux::Add(int cylinder, int side, const TrackFlux& capture) {
    const int track = cylinder * 2 + side;
    if (track < 0 || track >= kScpTracks) {
        return; // further than a flux file reaches
    }
    TrackFlux whole = WholeRevolutions(capture);
    if (whole.indexes.size() < 2) {
        return;
    }
    auto& kept = tracks_[std::size_t(track)];
    if (kept) {
        Append(*kept, whole);
    } else {
        kept = std::move(whole);
    }
}

bool KeptFlux::Empty() const {
    return std::ranges::none_of(tracks_, [](const auto& track) { return track.has_value(); });
}

void KeptFlux::Clear() { tracks_ = {}; }

ScpImage KeptFlux::Take(bool rpm360) {
    ScpImage image;
    image.flags = std::uint8_t(kScp96Tpi | (rpm360 ? kScp360Rpm : 0));
    image.tracks = std::move(tracks_);
    tracks_ = {};
    return image;
}
