// One turn from the index out of a capture that began wherever the disk was: whatever the
// capture's start and however far it ran, the turn holds every place of the track once.
#include "named_rows.h"
#include "turn_of_a_capture.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

constexpr std::uint64_t kTurn = 10'000;
constexpr std::uint32_t kSpacing = 100;

struct CaptureCase {
    const char* name;
    std::uint64_t firstTransition; // the capture's first, then one every kSpacing ticks
    std::uint64_t index;           // between two transitions
    std::uint64_t duration;
};

class TurnOfACaptureOf : public testing::TestWithParam<Named<CaptureCase>> {};

TEST_P(TurnOfACaptureOf, HoldsEachPlaceOfTheTrackOnce) {
    const CaptureCase& c = GetParam();
    TrackFlux capture{1'000'000, {std::uint32_t(c.firstTransition)}, {c.index}, c.duration};
    for (std::uint64_t at = c.firstTransition + kSpacing; at < c.duration; at += kSpacing) {
        capture.intervals.push_back(kSpacing);
    }
    const auto turn = TurnOfACapture(capture, kTurn, {});
    ASSERT_TRUE(turn.has_value());
    EXPECT_EQ(turn->indexes, (std::vector<std::uint64_t>{0, kTurn}));
    EXPECT_EQ(turn->intervals.size(), kTurn / kSpacing);
    EXPECT_LE(std::accumulate(turn->intervals.begin(), turn->intervals.end(), std::uint64_t(0)),
              kTurn);
    for (const std::uint32_t interval : turn->intervals) {
        EXPECT_LE(interval, 2 * kSpacing);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TurnOfACaptureOf,
    testing::Values(CaptureCase{"IndexEarlyInTheCapture", 50, 3'020, 10'850},
                    // A drive a little slower than its measured turn: the capture ran more than
                    // a turn before it reached the index.
                    CaptureCase{"IndexPastOneTurn", 50, 10'120, 10'900},
                    // The capture began at the index: what it saw past a turn is seen again.
                    CaptureCase{"IndexAtTheStart", 50, 0, 10'850},
                    CaptureCase{"IndexJustAfterTheStart", 50, 120, 10'850}),
    RowName());

} // namespace
