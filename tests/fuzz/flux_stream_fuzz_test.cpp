// The reader of a Greaseweazle's flux stream, fed mutations of a stream the emulated board sends:
// transitions, spaces over a gap without flux, and an index pulse. It either reads a stream as
// flux whose times add up or says what is wrong with it; it never crashes, hangs or reads past
// its input (the sanitizer build checks every access).
#include "emulated_board_streams.h"
#include "mutator.h"
#include "read_stream.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

constexpr std::uint32_t k72MHz = 72'000'000;

// 2 ms of a read across the index: MFM-like flux, then 1 ms without any, then flux again.
std::vector<std::uint8_t> ValidStream() {
    const std::uint64_t turn = 14'400'000;
    std::vector<std::uint64_t> transitions;
    for (std::uint64_t at = 288; at < 36'000; at += 288 + (at / 288 % 3) * 144)
        transitions.push_back(at);
    for (std::uint64_t at = 108'000; at < 144'000; at += 432)
        transitions.push_back(at);
    for (std::uint64_t at = turn - 36'000; at < turn; at += 576)
        transitions.push_back(at);
    const ReadFluxArguments arguments{.ticks = 180'000, .maxIndex = 0, .linger = 0};
    return StreamRead(&transitions, turn, turn - 36'000, arguments, k72MHz).stream;
}

TEST(MutatedFluxStream, IsReadAsFluxThatAddsUpOrRefusedInWords) {
    const std::vector<std::uint8_t> valid = ValidStream();
    ASSERT_TRUE(std::holds_alternative<TrackFlux>(DecodeReadStream(valid, k72MHz)));
    Mutator mutator(valid, 17);
    int read = 0;
    for (int input = 0; input < 20000; ++input) {
        const auto bytes = mutator.Next();
        const auto decoded = DecodeReadStream(bytes, k72MHz);
        if (const auto* problem = std::get_if<FluxStreamProblem>(&decoded)) {
            EXPECT_FALSE(problem->reason.empty());
            continue;
        }
        ++read;
        const TrackFlux& flux = std::get<TrackFlux>(decoded);
        ASSERT_EQ(flux.ticksPerSecond, k72MHz);
        const std::uint64_t sum =
            std::accumulate(flux.intervals.begin(), flux.intervals.end(), std::uint64_t(0));
        ASSERT_LE(sum, flux.duration) << input;
        ASSERT_TRUE(std::is_sorted(flux.indexes.begin(), flux.indexes.end())) << input;
        if (!flux.indexes.empty()) {
            ASSERT_LE(flux.indexes.back(), flux.duration) << input;
        }
    }
    EXPECT_GT(read, 0); // some mutations keep the stream whole: they must read back
}

} // namespace
