/*
 * Decodes a READ_FLUX byte stream into intervals and absolute index positions in one forward pass.
 * It tracks the tick of the last transition and the spaces waiting to join the next interval. Any
 * malformed byte returns a FluxStreamProblem, carrying the byte offset through StreamProblemAt,
 * instead of throwing.
 */
#include "read_stream.h"

#include "greaseweazle_messages.h"
#include "greaseweazle_protocol.h"

#include <algorithm>
#include <limits>

namespace {

FluxStreamProblem At(std::size_t offset, const std::string& what) {
    return {StreamProblemAt(offset, what)};
}

// Each of the four number bytes must have bit 0 set, which also keeps them nonzero. A clear bit
// means these bytes are not an N28 number.
bool N28Marked(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return (b & 1) != 0; });
}

} // namespace

std::variant<TrackFlux, FluxStreamProblem> DecodeReadStream(std::span<const std::uint8_t> stream,
                                                            std::uint32_t ticksPerSecond) {
    TrackFlux flux;
    flux.ticksPerSecond = ticksPerSecond;
    std::uint64_t lastTransition = 0; // ticks from the start to the last transition
    std::uint64_t pending = 0;        // spaces since it
    std::size_t at = 0;
    while (true) {
        // Running out of bytes before the 0 byte means the stream was cut short.
        if (at >= stream.size())
            return At(at, StreamWithoutEnd());
        const std::uint8_t first = stream[at];
        std::uint64_t interval = 0;
        if (first == kGwStreamEnd) {
            // The end byte must be the very last byte. Anything after it is reported at the first
            // extra byte.
            if (at + 1 != stream.size())
                return At(at + 1, StreamGoesOnPastEnd());
            break;
        }
        if (first <= kGwLongestOneByte) {
            interval = first;
            at += 1;
        } else if (first < kGwOpcodeByte) {
            // A 0 in the second place would be the end byte, so it cannot be the low part of an
            // interval.
            if (at + 1 >= stream.size() || stream[at + 1] == kGwStreamEnd)
                return At(at, StreamCutInInterval());
            // Bytes 251, 5 give 250 + 1*255 + 4 = 509 ticks. Bytes 254, 255 give 250 + 4*255 + 254
            // = 1524, the two-byte maximum.
            interval = 250 + (first - 250) * 255u + (stream[at + 1] - 1u);
            at += 2;
        } else {
            // An opcode takes six bytes: 0xFF, the opcode, and four number bytes.
            if (stream.size() - at < 6)
                return At(at, StreamCutInCommand());
            const auto number = stream.subspan(at + 2, 4);
            if (!N28Marked(number))
                return At(at, StreamNumberUnmarked());
            const std::uint32_t value = N28Value(number.data());
            switch (GwFluxOp(stream[at + 1])) {
            case GwFluxOp::Index: {
                // An index counts from the last transition plus any spaces since, so indexes land
                // in absolute ticks. An earlier index than the previous one is refused.
                const std::uint64_t index = lastTransition + pending + value;
                if (!flux.indexes.empty() && index < flux.indexes.back())
                    return At(at, StreamIndexBeforeLast());
                flux.indexes.push_back(index);
                break;
            }
            case GwFluxOp::Space:
                // A space only grows `pending`. It reaches the flux through the next interval, or
                // through the duration at the end.
                pending += value;
                break;
            default:
                return At(at, StreamCommandUnexpected(stream[at + 1]));
            }
            at += 6;
            continue;
        }
        interval += pending;
        // Enough pending spaces can push the sum past 32 bits. That is refused rather than
        // truncated.
        if (interval > std::numeric_limits<std::uint32_t>::max())
            return At(at, StreamIntervalTooLong());
        flux.intervals.push_back(std::uint32_t(interval));
        lastTransition += interval;
        pending = 0;
    }
    // The duration includes trailing spaces, and is at least the last index, which may fall after
    // the last transition.
    flux.duration = lastTransition + pending;
    if (!flux.indexes.empty())
        flux.duration = std::max(flux.duration, flux.indexes.back());
    return flux;
}
