// The board's flux streams both ways: the byte forms of its protocol, worked out by hand at
// 72 MHz, and streams no board sends.
#include "named_rows.h"
#include "read_stream.h"
#include "write_stream.h"

#include <gtest/gtest.h>
#include <variant>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The sample clock given to every decode and encode here. At this rate, 72 ticks are 1 µs.
constexpr std::uint32_t k72MHz = 72'000'000;

// The 100 µs the write stream always ends in: SPACE(7200 - 249) and a one-byte 249.
const Bytes kSacrificialTail{0xFF, 0x02, 0x4F, 0x6D, 0x01, 0x01, 0xF9, 0x00};

// Concatenates byte pieces in order, so rows can be built from named fragments such as
// kSpace200us.
Bytes Joined(std::initializer_list<Bytes> pieces) {
    Bytes joined;
    for (const Bytes& piece : pieces)
        joined.insert(joined.end(), piece.begin(), piece.end());
    return joined;
}

// intervals and duration are in ticks. indexes are absolute tick positions from the start of the
// stream.
struct ReadRow {
    const char* name;
    Bytes stream;
    std::vector<std::uint32_t> intervals;
    std::vector<std::uint64_t> indexes;
    std::uint64_t duration;
};

class ReadStreamVectors : public testing::TestWithParam<Named<ReadRow>> {};

TEST_P(ReadStreamVectors, DecodeToTheirFlux) {
    const ReadRow& row = GetParam();
    const auto decoded = DecodeReadStream(row.stream, k72MHz);
    // On failure the decoder's reason is printed, so a broken row says why it broke.
    ASSERT_TRUE(std::holds_alternative<TrackFlux>(decoded))
        << std::get<FluxStreamProblem>(decoded).reason;
    const TrackFlux& flux = std::get<TrackFlux>(decoded);
    EXPECT_EQ(flux.ticksPerSecond, k72MHz);
    EXPECT_EQ(flux.intervals, row.intervals);
    EXPECT_EQ(flux.indexes, row.indexes);
    EXPECT_EQ(flux.duration, row.duration);
}

// Each of the four number bytes carries 7 bits above a low bit that must be set. 0x81 gives 64 and
// 0xE1 gives 112 × 128, for a total of 14 400.
const Bytes kSpace200us{0xFF, 0x02, 0x81, 0xE1, 0x01, 0x01}; // 14 400 ticks

// Two-byte intervals are 250 + (first − 250) × 255 + second − 1, so 0xFB 0x48 gives 250 + 255 + 71
// = 576. The index's number counts 14 400 000 ticks in the 28-bit form, starting from the last
// transition.
INSTANTIATE_TEST_SUITE_P(
    Protocol, ReadStreamVectors,
    testing::Values(
        ReadRow{"Empty", {0x00}, {}, {}, 0},
        ReadRow{"OneByteIntervals", {0x01, 0x7F, 0xF9, 0x00}, {1, 127, 249}, {}, 377},
        // 4, 6 and 8 µs, the MFM intervals at 250 kbit/s, and the ends of the two-byte form.
        ReadRow{"TwoByteIntervals",
                {0xFA, 0x01, 0xFA, 0x27, 0xFA, 0xB7, 0xFB, 0x48, 0xFE, 0xFF, 0x00},
                {250, 288, 432, 576, 1524},
                {},
                3070},
        ReadRow{"LongIntervalsAsASpaceAnd249",
                {0xFF, 0x02, 0xF9, 0x13, 0x01, 0x01, 0xF9, 0xFF, 0x02, 0x0F, 0x1D, 0x01, 0x01, 0xF9,
                 0x00},
                {1525, 2048},
                {},
                3573},
        ReadRow{"SpaceAddsToTheNextInterval",
                Joined({kSpace200us, {0xFA, 0x27, 0x00}}),
                {14400 + 288},
                {},
                14688},
        ReadRow{"IndexTwoHundredMillisecondsAfterTheLastTransition",
                {0xFA, 0x27, 0xFF, 0x01, 0x01, 0xE9, 0xDD, 0x0D, 0x00},
                {288},
                {288 + 14'400'000},
                288 + 14'400'000},
        // An index pulse counts from the last transition and the spaces since it, and moves
        // nothing: the next interval still counts from the last transition.
        ReadRow{"IndexAmongSpacesAndTransitions",
                Joined({{0xFA, 0x27},
                        kSpace200us,
                        {0xFF, 0x01, 0xC9, 0x01, 0x01, 0x01},
                        {0xFA, 0x27, 0x00}}),
                {288, 14400 + 288},
                {288 + 14400 + 100},
                288 + 14400 + 288},
        ReadRow{"SpacesAfterTheLastTransitionAreTimeToo",
                Joined({{0xFA, 0x27}, kSpace200us, kSpace200us, {0x00}}),
                {288},
                {},
                288 + 2 * 14400}),
    RowName());

struct MalformedRow {
    const char* name;
    Bytes stream;
};

class MalformedReadStream : public testing::TestWithParam<Named<MalformedRow>> {};

// Only the kind of result and a non-empty reason are checked, not its wording.
TEST_P(MalformedReadStream, IsAProblemInWords) {
    const auto decoded = DecodeReadStream(GetParam().stream, k72MHz);
    ASSERT_TRUE(std::holds_alternative<FluxStreamProblem>(decoded));
    EXPECT_FALSE(std::get<FluxStreamProblem>(decoded).reason.empty());
}

Bytes SpacesOverflowingAnInterval() {
    Bytes stream;
    // Sixteen spaces of 2^28 − 1 ticks would still fit in 32 bits (2^32 − 16), so seventeen is the
    // smallest count that overflows.
    for (int i = 0; i < 17; ++i) // 17 × (2^28 - 1) ticks: more than 32 bits hold
        stream.insert(stream.end(), {0xFF, 0x02, 0xFF, 0xFF, 0xFF, 0xFF});
    // A one-byte interval for the spaces to add into, then the end byte.
    stream.insert(stream.end(), {0x10, 0x00});
    return stream;
}

// Several rows end in a proper 0x00, so what they test is a broken form inside the stream, not a
// missing end.
INSTANTIATE_TEST_SUITE_P(
    Streams, MalformedReadStream,
    testing::Values(
        MalformedRow{"Nothing", {}}, MalformedRow{"NoEndByte", {0xFA, 0x27, 0x10}},
        MalformedRow{"CutInATwoByteInterval", {0xFA}},
        MalformedRow{"EndInATwoByteInterval", {0xFA, 0x00}},
        MalformedRow{"CutInAnOpcode", {0xFF, 0x02, 0x81, 0xE1}},
        MalformedRow{"EndInAnOpcode", {0xFF, 0x02, 0x81, 0x00, 0x01, 0x01, 0x00}},
        MalformedRow{"OpcodeNumberWithoutItsMarks", {0xFF, 0x02, 0x80, 0xE1, 0x01, 0x01, 0x00}},
        MalformedRow{"AstableIsForWritesOnly", {0xFF, 0x03, 0xB5, 0x01, 0x01, 0x01, 0x00}},
        MalformedRow{"UnknownOpcode", {0xFF, 0x07, 0x01, 0x01, 0x01, 0x01, 0x00}},
        MalformedRow{"BytesAfterTheEnd", {0xFA, 0x27, 0x00, 0x10}},
        MalformedRow{
            "IndexBeforeTheLastOne",
            {0xFF, 0x01, 0xD1, 0x0F, 0x01, 0x01, 0x0A, 0xFF, 0x01, 0x0B, 0x01, 0x01, 0x01, 0x00}},
        MalformedRow{"IntervalLongerThan32Bits", SpacesOverflowingAnInterval()}),
    RowName());

struct WriteRow {
    const char* name;
    std::uint32_t ticksPerSecond;
    std::vector<std::uint32_t> intervals;
    Bytes stream; // before the sacrificial tail
};

class WriteStreamVectors : public testing::TestWithParam<Named<WriteRow>> {};

// The encoder always appends kSacrificialTail, so rows give only the bytes before it.
TEST_P(WriteStreamVectors, EncodeToTheirBytes) {
    const WriteRow& row = GetParam();
    // Only the clock and the intervals are set, since the encoder is fed a revolution without
    // indexes.
    TrackFlux revolution;
    revolution.ticksPerSecond = row.ticksPerSecond;
    revolution.intervals = row.intervals;
    EXPECT_EQ(EncodeWriteStream(revolution, k72MHz), Joined({row.stream, kSacrificialTail}));
}

// 10 800 ticks at 72 MHz is 150 µs. For RescaledWithoutDrift, positions 161, 322 and 483 become
// 289.8, 579.6 and 869.4, which round to 290, 580 and 869, giving intervals 290, 290 and 289. In
// TransitionsInOneTickJoin, the zero interval merges two transitions into one.
INSTANTIATE_TEST_SUITE_P(
    Protocol, WriteStreamVectors,
    testing::Values(
        WriteRow{"MfmIntervals", k72MHz, {288, 432, 576}, {0xFA, 0x27, 0xFA, 0xB7, 0xFB, 0x48}},
        WriteRow{"ShortAndLongForms",
                 k72MHz,
                 {249, 1524, 1525, 2048},
                 {0xF9, 0xFE, 0xFF, 0xFF, 0x02, 0xF9, 0x13, 0x01, 0x01, 0xF9, 0xFF, 0x02, 0x0F,
                  0x1D, 0x01, 0x01, 0xF9}},
        // 150 µs is still flux; a tick more is a stretch of 1.25 µs flux (90 ticks) that long.
        WriteRow{"GapsOver150MicrosecondsAsFastFlux",
                 k72MHz,
                 {10800, 10801},
                 {0xFF, 0x02, 0x6F, 0xA5, 0x01, 0x01, 0xF9, 0xFF, 0x02, 0x63, 0xA9, 0x01, 0x01,
                  0xFF, 0x03, 0xB5, 0x01, 0x01, 0x01}},
        // An SCP file's 25 ns ticks: 160, 240 and 320 of them are 4, 6 and 8 µs.
        WriteRow{"AnotherClockRescaled",
                 40'000'000,
                 {160, 240, 320},
                 {0xFA, 0x27, 0xFA, 0xB7, 0xFB, 0x48}},
        // 161 × 1.8 = 289.8: rounded where each transition falls, so the error never adds up.
        WriteRow{"RescaledWithoutDrift",
                 40'000'000,
                 {161, 161, 161},
                 {0xFA, 0x29, 0xFA, 0x29, 0xFA, 0x28}},
        WriteRow{"TransitionsInOneTickJoin", k72MHz, {288, 0, 288}, {0xFA, 0x27, 0xFA, 0x27}}),
    RowName());

// What the encoder makes, the decoder reads back, interval for interval.
TEST(FluxStreams, WrittenIntervalsReadBackAsThemselves) {
    TrackFlux revolution;
    revolution.ticksPerSecond = k72MHz;
    // Steps of 7 ticks from 1 to 10 795, all below the 10 800 ticks beyond which the encoder
    // writes fast flux instead of an interval.
    for (std::uint32_t ticks = 1; ticks < 10800; ticks += 7)
        revolution.intervals.push_back(ticks);
    Bytes stream = EncodeWriteStream(revolution, k72MHz);
    // The tail would read back as an extra interval of 6951 + 249 = 7200 ticks, so it is cut off
    // before decoding.
    stream.erase(stream.end() - std::ptrdiff_t(kSacrificialTail.size()), stream.end());
    // The decoder requires the end byte that the write stream lacks.
    stream.push_back(0x00);
    const auto decoded = DecodeReadStream(stream, k72MHz);
    ASSERT_TRUE(std::holds_alternative<TrackFlux>(decoded));
    EXPECT_EQ(std::get<TrackFlux>(decoded).intervals, revolution.intervals);
}

} // namespace
