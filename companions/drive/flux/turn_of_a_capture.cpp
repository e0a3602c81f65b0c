#include "turn_of_a_capture.h"

#include <algorithm>

namespace {

// A few bytes into the gap after a data field's CRC, at 250 kbit/s (32 µs a byte) or faster.
constexpr double kIntoTheGapSeconds = 4 * 32e-6;

std::vector<std::uint64_t> TransitionTimes(const TrackFlux& flux) {
    std::vector<std::uint64_t> times;
    times.reserve(flux.intervals.size());
    std::uint64_t at = 0;
    for (const std::uint32_t interval : flux.intervals) {
        at += interval;
        times.push_back(at);
    }
    return times;
}

} // namespace

std::optional<TrackFlux> TurnOfACapture(const TrackFlux& capture, std::uint64_t turnTicks,
                                        const std::vector<std::uint64_t>& dataFieldEnds) {
    if (capture.indexes.empty() || capture.duration < turnTicks) {
        return std::nullopt;
    }
    const std::uint64_t index = capture.indexes.front();
    // Past the index, the capture holds the turn up to `late`; before it, from `early` on (from
    // its start when the capture began more than a turn before the index).
    const std::uint64_t late = std::min(capture.duration - index, turnTicks);
    const std::uint64_t early = index < turnTicks ? turnTicks - index : 0;
    // Joined in the stretch seen twice, [early, late] past the index.
    std::uint64_t join = early + (late - early) / 2;
    const auto intoTheGap = std::uint64_t(kIntoTheGapSeconds * capture.ticksPerSecond);
    for (const std::uint64_t end : dataFieldEnds) {
        if (end + turnTicks < index) {
            continue; // a turn before the index: the same place is seen later
        }
        const std::uint64_t phase =
            (end >= index ? end - index : end + turnTicks - index) + intoTheGap;
        if (phase >= early && phase <= late) {
            join = phase;
            break;
        }
    }
    TrackFlux turn;
    turn.ticksPerSecond = capture.ticksPerSecond;
    turn.indexes = {0, turnTicks};
    turn.duration = turnTicks;
    std::uint64_t previous = 0;
    const auto add = [&](std::uint64_t phase) {
        turn.intervals.push_back(std::uint32_t(phase - previous));
        previous = phase;
    };
    const std::vector<std::uint64_t> times = TransitionTimes(capture);
    for (const std::uint64_t time : times) { // after the index, up to the join
        if (time > index && time - index < join) {
            add(time - index);
        }
    }
    for (const std::uint64_t time : times) { // the turn's rest, seen before the index
        if (time < index && time + turnTicks >= index + join) {
            add(time + turnTicks - index);
        }
    }
    return turn;
}
