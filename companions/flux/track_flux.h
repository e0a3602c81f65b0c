#pragma once

#include <cstdint>
#include <vector>

// The flux of one track as a drive's head saw it: the time from each flux transition to the
// next, in ticks of the sample clock that measured it, and where the index pulses fell.
// A capture that starts at an index (an SCP file's revolutions) has its first index at 0 and
// one more at the end of each revolution: n revolutions, n + 1 indexes. A capture that starts
// wherever the disk was (a board's read) has a part of a revolution before its first index.
struct TrackFlux {
    std::uint32_t ticksPerSecond = 0;
    // Ticks from the start of the capture to the first transition, then from each transition
    // to the next.
    std::vector<std::uint32_t> intervals;
    // Ticks from the start of the capture to each index pulse, ascending.
    std::vector<std::uint64_t> indexes;
    // Ticks from the start of the capture to its end: at least the sum of the intervals (the
    // time after the last transition counts too).
    std::uint64_t duration = 0;
};
