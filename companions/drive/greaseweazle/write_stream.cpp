#include "write_stream.h"

#include "greaseweazle_protocol.h"
#include "revolutions.h"

#include <algorithm>
#include <stdexcept>

namespace {

// This many microseconds in ticks of the board's clock, rounded.
std::uint32_t MicrosecondTicks(double microseconds, std::uint32_t sampleFrequency) {
    return std::uint32_t(microseconds * sampleFrequency / 1e6 + 0.5);
}

void AppendSpaces(std::vector<std::uint8_t>& out, std::uint64_t ticks) {
    while (ticks > 0) {
        const std::uint32_t piece = std::uint32_t(std::min<std::uint64_t>(ticks, kGwLargestN28));
        AppendOpcode(out, GwFluxOp::Space, piece);
        ticks -= piece;
    }
}

} // namespace

std::vector<std::uint8_t> EncodeWriteStream(const TrackFlux& revolution,
                                            std::uint32_t sampleFrequency) {
    const std::uint32_t noFluxThreshold = MicrosecondTicks(150, sampleFrequency);
    const std::uint32_t noFluxPeriod = MicrosecondTicks(1.25, sampleFrequency);
    std::vector<std::uint8_t> out;
    out.reserve(revolution.intervals.size() * 2 + 16);
    const auto append = [&](std::uint64_t ticks) {
        if (ticks > noFluxThreshold) {
            AppendSpaces(out, ticks);
            AppendOpcode(out, GwFluxOp::Astable, noFluxPeriod);
        } else {
            AppendInterval(out, std::uint32_t(ticks));
        }
    };
    if (revolution.ticksPerSecond == 0)
        throw std::invalid_argument("flux without its sample clock");
    // Each transition goes where its time from the index falls on the board's clock, so
    // rounding never adds up along the track.
    std::uint64_t measured = 0;
    std::uint64_t written = 0;
    for (const std::uint32_t interval : revolution.intervals) {
        measured += interval;
        const std::uint64_t at = Rescaled(measured, revolution.ticksPerSecond, sampleFrequency);
        if (at == written)
            continue; // closer to the last transition than one tick of the board's clock
        append(at - written);
        written = at;
    }
    append(MicrosecondTicks(100, sampleFrequency));
    out.push_back(kGwStreamEnd);
    return out;
}
