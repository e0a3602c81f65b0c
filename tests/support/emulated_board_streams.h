#pragma once

#include "greaseweazle_protocol.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// The emulated board's side of the flux streams, as its firmware makes and takes them.

struct ReadFluxArguments {
    std::uint32_t ticks = 0;    // 0: no limit
    std::uint32_t maxIndex = 0; // 0: no limit
    std::uint32_t linger = 0;   // ticks read on after the last index pulse asked for
};

// A worn stretch of a track, from `from` to `to` ticks past the index: each transition in it
// lands up to `swing` ticks off where it was written, differently on every turn, as a weak
// spot of a disk reads differently each time.
struct WeakSpot {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::uint64_t swing = 0;
};

struct EmulatedRead {
    std::vector<std::uint8_t> stream; // its end byte included
    // How far the stream had got at which board time, ascending: (bytes, ticks), for sending it
    // as fast as a real board would.
    std::vector<std::pair<std::size_t, std::uint64_t>> progress;
    std::uint64_t end = 0; // the board's time when the read ended
    GwAck status = GwAck::Okay;
};

// A READ_FLUX from board time `start`. `transitions` (ticks from the index within a turn of
// `turnTicks`, the index pulse at 0) is what passes under the head; null when the drive gives
// nothing at all: no disk, its motor off, or not selected.
EmulatedRead StreamRead(const std::vector<std::uint64_t>* transitions, std::uint64_t turnTicks,
                        std::uint64_t start, const ReadFluxArguments& arguments,
                        std::uint32_t sampleFrequency, const WeakSpot* weak = nullptr);

struct EmulatedWrite {
    std::vector<std::uint64_t> transitions; // ticks from the start of the write
    std::uint64_t length = 0;               // how long the write gate was on
    bool valid = true;                      // false: a bad opcode or stretch of fast flux
};

// What a WRITE_FLUX stream (its end byte included) puts on the disk. Intervals under 800 ns
// join the next one; the last one is never written, as the firmware stops on loading it.
EmulatedWrite DecodeWrite(std::span<const std::uint8_t> stream, std::uint32_t sampleFrequency);
