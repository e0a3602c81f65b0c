#pragma once

#include "scp_image.h"
#include "track_flux.h"

#include <array>
#include <optional>

// The flux of every whole revolution read of each track, one after another as the reads came,
// as a flux file keeps it: the archivist's original, which a better decoder can read again.
class KeptFlux {
public:
    // Keeps the capture's revolutions from its first index to its last; a capture with fewer
    // than two indexes holds no whole revolution and adds nothing.
    void Add(int cylinder, int side, const TrackFlux& capture);
    bool Empty() const;
    void Clear();
    // What was kept, as a flux file's tracks; empties it. `rpm360`: the drive turns at 360 rpm.
    ScpImage Take(bool rpm360);

private:
    std::array<std::optional<TrackFlux>, kScpTracks> tracks_{};
};
