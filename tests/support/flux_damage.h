#pragma once

#include "track_flux.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Damage done to a capture as worn disks and poor drives do it, for the tests of what a decoder
// makes of it. Seeded: a seed gives the same damage in every build and on every machine (its
// own generator, no std distributions). Each returns a changed copy; indexes move only with
// the speed.

// Every transition moved by a bell-shaped amount of standard deviation `sigma` ticks, order kept.
TrackFlux Jittered(const TrackFlux& flux, double sigma, std::uint64_t seed);

// The drive's speed off and wandering: each moment of the capture takes
// 1 + slower + wander x sin(2 pi t / revolution) as long, so 0.03 is a drive 3 % slow and a
// wander of 0.03 swings 3 % either way over each revolution. Indexes and duration move with it.
TrackFlux AtSpeed(const TrackFlux& flux, double slower, double wander);

// The transitions from tick `from` to `to` replaced by random ones `shortest` to `longest` apart,
// as a weak spot of the disk gives them.
TrackFlux WithWeakSpot(const TrackFlux& flux, std::uint64_t from, std::uint64_t to,
                       std::uint32_t shortest, std::uint32_t longest, std::uint64_t seed);

// Where a record's cells lie in a capture of steady cells (a field tool's file, our encoder's
// track): cell 0 is the first cell of the record's first A1, whose first transition (in its
// second cell) is at `firstTransition` (a decoder's idTicks or dataTicks).
struct RecordCells {
    std::uint64_t firstTransition = 0;
    double cellTicks = 0;
};

// Bytes as MFM cells, the first clock after the data bit `previousBit`.
std::vector<std::uint8_t> MfmCellsOf(std::span<const std::uint8_t> bytes, bool previousBit);

// The record's cells from `from` on made to read `cells`: the transitions inside them replaced
// by one at the centre of every 1.
TrackFlux WithCells(const TrackFlux& flux, RecordCells record, std::size_t from,
                    const std::vector<std::uint8_t>& cells);

// The data field's bits (numbered from its first data bit, most significant first) flipped and
// written back with its recorded CRC unchanged: `data` and `recordedCrc` as decoded, `mark` the
// field's mark byte (its last bit sets the first clock).
TrackFlux WithDataBitsFlipped(const TrackFlux& flux, RecordCells field,
                              std::span<const std::uint8_t> data, std::uint16_t recordedCrc,
                              std::uint8_t mark, const std::vector<std::size_t>& bits);

// The record's three A1 syncs written with their clocks: no controller finds its mark.
TrackFlux WithoutSync(const TrackFlux& flux, RecordCells record);

// A weak spot over the data field's bytes `first` to `first + count` (numbered from its first
// data byte): WithWeakSpot's random transitions, 3/4 of a cell to 4 1/2 cells apart.
TrackFlux WithWeakBytes(const TrackFlux& flux, RecordCells field, std::size_t first,
                        std::size_t count, std::uint64_t seed);

// A dropout over the data field's bytes `first` to `first + count`: no transitions at all.
TrackFlux WithDropout(const TrackFlux& flux, RecordCells field, std::size_t first,
                      std::size_t count);

// The transition nearest the centre of the data field's bit `bit` (its data cell) moved by
// `cells` cells, as a worn medium shifts one peak.
TrackFlux WithTransitionMoved(const TrackFlux& flux, RecordCells field, std::size_t bit,
                              double cells);

// A capture of whole revolutions from an index (an SCP file's, our encoder's) turned `times`
// times over, as a longer read of the same disk gives it. Each revolution can then be damaged on
// its own.
TrackFlux Repeated(const TrackFlux& revolutions, int times);
