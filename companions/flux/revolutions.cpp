/*
 * Cuts, splits, joins and re-clocks TrackFlux values, which hold intervals between transitions,
 * index times and a duration, all in ticks of ticksPerSecond. The functions walk the intervals,
 * summing them into an absolute time `at`, and compare that with index times. New intervals are
 * emitted as the distance from the last kept transition, or from the cut point. Time before the
 * first kept transition therefore folds into its interval.
 */
#include "revolutions.h"

#include <numeric>
#include <stdexcept>

namespace {

// Duration minus the sum of all intervals, or 0 when the intervals already fill or exceed it.
std::uint64_t TimeAfterTheLastTransition(const TrackFlux& flux) {
    const std::uint64_t transitions =
        std::accumulate(flux.intervals.begin(), flux.intervals.end(), std::uint64_t{0});
    return flux.duration > transitions ? flux.duration - transitions : 0;
}

} // namespace

// Only the remainder below `from` is multiplied before dividing, which keeps the product small.
// Example: 125 ticks from 40 000 000 to 1 000 000 gives whole 0, and (125 000 000 + 20 000 000) /
// 40 000 000 = 3.
std::uint64_t Rescaled(std::uint64_t ticks, std::uint32_t from, std::uint32_t to) {
    const std::uint64_t whole = ticks / from;
    const std::uint64_t rest = ticks % from;
    return whole * to + (rest * to + from / 2) / from;
}

TrackFlux WholeRevolutions(const TrackFlux& capture) {
    TrackFlux whole;
    whole.ticksPerSecond = capture.ticksPerSecond;
    // With fewer than two indexes the result has the same clock and nothing else filled in.
    if (capture.indexes.size() < 2) {
        return whole;
    }
    const std::uint64_t first = capture.indexes.front();
    const std::uint64_t last = capture.indexes.back();
    for (const std::uint64_t index : capture.indexes) {
        whole.indexes.push_back(index - first);
    }
    whole.duration = last - first;
    std::uint64_t at = 0;           // where the transition lies in the capture
    std::uint64_t previous = first; // the last transition kept, or the first index
    for (const std::uint32_t interval : capture.intervals) {
        at += interval;
        // Transitions at or before the first index are dropped. One exactly on the last index is
        // kept, and the first one past it ends the walk.
        if (at <= first) {
            continue;
        }
        if (at > last) {
            break;
        }
        // The first kept interval is measured from the first index, not from the dropped
        // transition before it.
        whole.intervals.push_back(std::uint32_t(at - previous));
        previous = at;
    }
    return whole;
}

std::vector<TrackFlux> EachRevolution(const TrackFlux& capture) {
    std::vector<TrackFlux> revolutions;
    std::uint64_t at = 0; // where the transition lies in the capture
    auto interval = capture.intervals.begin();
    // `interval` and `at` carry over from one revolution to the next, so the intervals are walked
    // once in total. Transitions before the first index are consumed but never kept. With fewer
    // than two indexes the result is empty.
    for (std::size_t index = 0; index + 1 < capture.indexes.size(); ++index) {
        const std::uint64_t start = capture.indexes[index];
        const std::uint64_t end = capture.indexes[index + 1];
        TrackFlux& revolution = revolutions.emplace_back();
        revolution.ticksPerSecond = capture.ticksPerSecond;
        revolution.indexes = {0, end - start};
        revolution.duration = end - start;
        std::uint64_t previous = start; // the last transition kept, or the index
        // A transition on an index ends the revolution before it.
        for (; interval != capture.intervals.end() && at + *interval <= end; ++interval) {
            at += *interval;
            if (at > start) {
                revolution.intervals.push_back(std::uint32_t(at - previous));
                previous = at;
            }
        }
    }
    return revolutions;
}

void AppendRevolutions(TrackFlux& kept, const TrackFlux& more) {
    if (kept.ticksPerSecond != more.ticksPerSecond) {
        throw std::logic_error("revolutions of one track counted at two sample clocks");
    }
    // The gap between kept's last transition and its end is added to more's first interval.
    // Example: kept duration 1000 with intervals summing 950, and more's first interval 30, gives
    // 30 + 50 = 80.
    const std::uint64_t tail = TimeAfterTheLastTransition(kept);
    const std::uint64_t offset = kept.duration;
    for (std::size_t i = 0; i < more.intervals.size(); ++i) {
        kept.intervals.push_back(i == 0 ? std::uint32_t(more.intervals[0] + tail)
                                        : more.intervals[i]);
    }
    // more's index 0 is the same moment as kept's end, so only its later indexes are shifted by
    // kept's old duration and appended.
    for (std::size_t i = 1; i < more.indexes.size(); ++i) {
        kept.indexes.push_back(offset + more.indexes[i]);
    }
    kept.duration += more.duration;
}

TrackFlux AtSampleClock(const TrackFlux& flux, std::uint32_t ticksPerSecond) {
    if (flux.ticksPerSecond == ticksPerSecond) {
        return flux;
    }
    TrackFlux converted;
    converted.ticksPerSecond = ticksPerSecond;
    const auto convert = [&](std::uint64_t ticks) {
        return Rescaled(ticks, flux.ticksPerSecond, ticksPerSecond);
    };
    std::uint64_t at = 0;
    std::uint64_t previous = 0;
    // Each absolute time is converted, and each new interval is the difference of converted times.
    // Example: 40 MHz to 1 MHz, three intervals of 60 ticks. Times 60, 120 and 180 become 2, 3 and
    // 5, giving intervals 2, 1 and 2, which total 5 where rounding each interval alone would give
    // 6.
    for (const std::uint32_t interval : flux.intervals) {
        at += interval;
        const std::uint64_t now = convert(at);
        converted.intervals.push_back(std::uint32_t(now - previous));
        previous = now;
    }
    for (const std::uint64_t index : flux.indexes) {
        converted.indexes.push_back(convert(index));
    }
    converted.duration = convert(flux.duration);
    return converted;
}

TrackFlux UpToTheIndex(const TrackFlux& written) {
    const std::uint64_t turn = written.indexes.size() > 1 ? written.indexes[1] : written.duration;
    TrackFlux revolution;
    revolution.ticksPerSecond = written.ticksPerSecond;
    revolution.indexes = {0, turn};
    revolution.duration = turn;
    std::uint64_t at = 0;
    for (const std::uint32_t interval : written.intervals) {
        // A transition at the cut or past it is dropped, so every kept transition lies strictly
        // before it. The result still ends at the cut itself.
        if (at + interval >= turn) {
            break;
        }
        at += interval;
        revolution.intervals.push_back(interval);
    }
    return revolution;
}
