#pragma once

#include "track_flux.h"

// A capture cut to its whole revolutions, from its first index to its last, with those
// indexes (the first at 0); no intervals when it holds no whole revolution.
TrackFlux WholeRevolutions(const TrackFlux& capture);

// Each whole revolution of a capture on its own, from one index to the next, as WholeRevolutions
// gives a capture of that revolution alone; in one pass over the capture.
std::vector<TrackFlux> EachRevolution(const TrackFlux& capture);

// `more`, whole revolutions from an index (WholeRevolutions), after those of `kept`, whose end
// is an index: the time from the last transition of `kept` to its end goes into the first
// interval of `more`. Both must count the same sample clock; throws std::logic_error if not.
void AppendRevolutions(TrackFlux& kept, const TrackFlux& more);

// A revolution written from the index up to the next one, as a drive's write gate closes there:
// what runs on past the index (FluxDrive writes a tenth of a turn of gap past it) is dropped.
// A flux with no second index is taken whole.
TrackFlux UpToTheIndex(const TrackFlux& written);

// Ticks of a clock of `from` Hz as ticks of one of `to` Hz, rounded half up, without
// overflowing 64 bits however long the time.
std::uint64_t Rescaled(std::uint64_t ticks, std::uint32_t from, std::uint32_t to);

// The same flux counted by another sample clock: every transition, index and the end at its
// own time converted and rounded, so the rounding never adds up over a capture.
TrackFlux AtSampleClock(const TrackFlux& flux, std::uint32_t ticksPerSecond);
