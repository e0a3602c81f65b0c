// SCP files written from flux of any clock and read back: a board's 72 MHz capture, intervals
// the 16-bit words can't hold, tracks of different numbers of revolutions, one side or two.
#include "fixture_flux.h"
#include "flux_transitions.h"
#include "hand_made_scp.h"
#include "named_rows.h"
#include "scp_reader.h"
#include "scp_writer.h"

#include <gtest/gtest.h>

namespace {

TrackFlux FluxAt(std::uint32_t ticksPerSecond, const std::vector<std::uint64_t>& transitions,
                 std::vector<std::uint64_t> indexes, std::uint64_t duration) {
    return {ticksPerSecond, IntervalsOf(transitions), std::move(indexes), duration};
}

// A board's read: it starts 70 ms before an index, goes on for two revolutions of a drive 1 %
// slow and 30 ms past the last index; MFM intervals of 4, 6 and 8 us with some jitter.
TrackFlux BoardCapture() {
    constexpr std::uint64_t kRevolution = 14'544'000; // 72 MHz x 202 ms
    const std::vector<std::uint64_t> indexes{5'040'000, 5'040'000 + kRevolution,
                                             5'040'000 + 2 * kRevolution};
    std::vector<std::uint64_t> transitions;
    std::uint64_t state = 12345;
    for (std::uint64_t at = 100; at < indexes.back() + 2'160'000;) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const std::uint64_t cells = 2 + (state >> 33) % 3;
        const std::uint64_t jitter = (state >> 20) % 41;
        at += cells * 145 + jitter - 20;
        transitions.push_back(at);
    }
    return FluxAt(72'000'000, transitions, indexes, transitions.back() + 50);
}

TEST(ScpWriting, ABoardsCaptureIsCutToItsRevolutionsAndResampledWithoutDrift) {
    const TrackFlux capture = BoardCapture();
    ScpImage image;
    image.tracks[3] = capture;
    const ScpImage back = ReadScpBytes(WriteScp(image, 0));
    ASSERT_TRUE(back.tracks[3].has_value());
    const TrackFlux& flux = *back.tracks[3];
    EXPECT_EQ(flux.ticksPerSecond, 40'000'000u);
    // 202 ms at 25 ns, twice.
    EXPECT_EQ(flux.indexes, (std::vector<std::uint64_t>{0, 8'080'000, 16'160'000}));

    std::vector<std::uint64_t> expected;
    for (std::uint64_t at : Transitions(capture))
        if (at >= capture.indexes.front() && at <= capture.indexes.back())
            expected.push_back(at - capture.indexes.front());
    const auto written = Transitions(flux);
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The exact time in 25 ns ticks: 40/72 of the board's.
        const double exact = double(expected[i]) * 40.0 / 72.0;
        ASSERT_NEAR(double(written[i]), exact, 1.0) << "transition " << i;
    }
}

TEST(ScpWriting, LongIntervalsTakeCarryWordsAndNoWordIsZero) {
    // 65536 would be written as a carry alone: it becomes 65537 and the next one a tick shorter.
    const TrackFlux flux = FluxAt(40'000'000, {65'536, 65'536 + 131'072, 65'536 + 131'072 + 160},
                                  {0, 8'000'000}, 8'000'000);
    ScpImage image;
    image.tracks[0] = flux;
    const auto bytes = WriteScp(image, 0);
    const std::size_t data = Le32(bytes, 16) + 4 + 12;
    const std::vector<std::uint8_t> words(bytes.begin() + std::ptrdiff_t(data),
                                          bytes.begin() + std::ptrdiff_t(data + 10));
    // 65537 = carry + 1; 131071 = carry + 65535; then 160.
    EXPECT_EQ(words, (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0xFF, 0xFF, 0, 0xA0}));
    const ScpImage back = ReadScpBytes(bytes);
    EXPECT_EQ(back.tracks[0]->intervals, (std::vector<std::uint32_t>{65'537, 131'071, 160}));
    EXPECT_EQ(back.tracks[0]->indexes, flux.indexes);
}

// A track read where nothing was written: its revolutions hold only the carry words of their
// time, and are still there when read back.
TEST(ScpWriting, RevolutionsWithoutTransitionsKeepTheirTime) {
    const TrackFlux flux =
        FluxAt(40'000'000, {160, 16'000'100}, {0, 8'000'000, 16'000'000, 24'000'000}, 24'000'000);
    ScpImage image;
    image.tracks[7] = flux;
    image.tracks[9] = FluxAt(40'000'000, {}, {0, 8'000'000, 16'000'000}, 16'000'000);
    const ScpImage back = ReadScpBytes(WriteScp(image, 0));
    EXPECT_EQ(back.tracks[7]->intervals, flux.intervals);
    EXPECT_EQ(back.tracks[7]->indexes, flux.indexes);
    ASSERT_TRUE(back.tracks[9].has_value());
    EXPECT_TRUE(back.tracks[9]->intervals.empty());
    EXPECT_EQ(back.tracks[9]->indexes, image.tracks[9]->indexes);
}

TEST(ScpWriting, TracksOfFewerRevolutionsFillTheirHeaderWithZeroEntries) {
    const auto revolutions = [](int count) {
        std::vector<std::uint64_t> indexes;
        std::vector<std::uint64_t> transitions;
        for (int revolution = 0; revolution <= count; ++revolution)
            indexes.push_back(8'000'000ull * std::uint64_t(revolution));
        for (std::uint64_t at = 160; at < indexes.back(); at += 160 + 80 * (at / 160 % 3))
            transitions.push_back(at);
        return FluxAt(40'000'000, transitions, indexes, indexes.back());
    };
    ScpImage image;
    image.tracks[0] = revolutions(1);
    image.tracks[1] = revolutions(3);
    image.tracks[2] = revolutions(2);
    const auto bytes = WriteScp(image, 0);
    EXPECT_EQ(bytes[5], 3); // the most any track has
    const std::size_t first = Le32(bytes, 16);
    for (std::size_t entry = 1; entry < 3; ++entry)
        for (std::size_t field = 0; field < 3; ++field)
            EXPECT_EQ(Le32(bytes, first + 4 + 12 * entry + 4 * field), 0u);
    const ScpImage back = ReadScpBytes(bytes);
    for (int track = 0; track < 3; ++track) {
        const auto& written = image.tracks[std::size_t(track)];
        EXPECT_EQ(back.tracks[std::size_t(track)]->indexes, written->indexes) << track;
        EXPECT_EQ(back.tracks[std::size_t(track)]->intervals, written->intervals) << track;
    }
}

struct SidesCase {
    const char* name;
    std::vector<int> tracks;
    std::uint8_t heads;
    std::uint8_t startTrack;
    std::uint8_t endTrack;
};

class ScpSides : public testing::TestWithParam<Named<SidesCase>> {};

TEST_P(ScpSides, TheHeaderSaysWhichSidesAndTracksTheFileHolds) {
    ScpImage image;
    image.flags = 0xFF; // only the drive's flags are kept
    for (int track : GetParam().tracks)
        image.tracks[std::size_t(track)] =
            FluxAt(40'000'000, {160, 400}, {0, 8'000'000}, 8'000'000);
    // Without a whole revolution a track can't be written.
    image.tracks[100] = FluxAt(72'000'000, {288, 576}, {300}, 1000);
    const auto bytes = WriteScp(image, 0);
    EXPECT_EQ(bytes[8], kScp96Tpi | kScp360Rpm | kScpNormalised | kScpIndexCued | kScpFooter |
                            kScpFluxCreator);
    EXPECT_EQ(bytes[10], GetParam().heads);
    EXPECT_EQ(bytes[6], GetParam().startTrack);
    EXPECT_EQ(bytes[7], GetParam().endTrack);
    const ScpImage back = ReadScpBytes(bytes);
    for (int track = 0; track < kScpTracks; ++track) {
        const bool written = std::find(GetParam().tracks.begin(), GetParam().tracks.end(), track) !=
                             GetParam().tracks.end();
        EXPECT_EQ(back.tracks[std::size_t(track)].has_value(), written) << track;
    }
    EXPECT_TRUE(back.file.warnings.empty()) << back.file.warnings.front();
}

INSTANTIATE_TEST_SUITE_P(Table, ScpSides,
                         testing::Values(SidesCase{"BothSides", {0, 1, 158, 159}, 0, 0, 159},
                                         SidesCase{"Side0Only", {0, 2, 78}, 1, 0, 78},
                                         SidesCase{"Side1Only", {1, 3, 79}, 2, 1, 79},
                                         SidesCase{"NoTrack", {}, 0, 0, 0}),
                         RowName());

} // namespace
