/*
 * Gathers, per SCP track slot, the whole revolutions of every capture added, with later captures'
 * revolutions appended behind earlier ones. Take hands them over as an image marked 96 tpi and
 * leaves the store empty.
 */
#include "kept_flux.h"

#include "revolutions.h"

#include <algorithm>

void KeptFlux::Add(int cylinder, int side, const TrackFlux& capture) {
    // For example, cylinder 40 side 1 goes to slot 81.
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
        AppendRevolutions(*kept, whole);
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
