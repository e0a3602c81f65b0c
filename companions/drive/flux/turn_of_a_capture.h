#pragma once

#include "track_flux.h"

#include <cstdint>
#include <optional>
#include <vector>

// One revolution from the index out of a capture of a turn and a bit that started wherever
// the disk was (FluxDevice::ReadFor), for the flux file, which keeps revolutions from index to
// index: the flux after the capture's index, then what the capture saw of the rest of the turn
// before that index, one turn (`turnTicks`) earlier. The two parts cover the same stretch of
// the track where the capture's end overlaps its start; they are joined in it after the end
// of a data field the capture saw there (`dataFieldEnds`, ticks from the capture's start), so
// that the one odd interval of the join falls in the gap after it, where no data is, and at
// its middle where it saw none. None when the capture holds no index, or less than a turn.
std::optional<TrackFlux> TurnOfACapture(const TrackFlux& capture, std::uint64_t turnTicks,
                                        const std::vector<std::uint64_t>& dataFieldEnds);
