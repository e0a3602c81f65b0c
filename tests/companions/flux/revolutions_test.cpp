// A capture split into its revolutions: each one from its index, as WholeRevolutions cuts a
// capture of that revolution alone, whatever lies before the first index or after the last.
#include "flux_transitions.h"
#include "named_rows.h"
#include "revolutions.h"

#include <gtest/gtest.h>

namespace {

struct SplitRow {
    const char* name;
    std::vector<std::uint64_t> transitions;
    std::vector<std::uint64_t> indexes;
    std::uint64_t duration;
    std::vector<std::vector<std::uint32_t>> intervals; // of each revolution
};

class EachRevolutionOf : public testing::TestWithParam<Named<SplitRow>> {};

TEST_P(EachRevolutionOf, ACaptureIsItsRevolutionsFromTheirIndexes) {
    const SplitRow& row = GetParam();
    const TrackFlux capture{40'000'000, IntervalsOf(row.transitions), row.indexes, row.duration};
    const std::vector<TrackFlux> revolutions = EachRevolution(capture);
    ASSERT_EQ(revolutions.size(), row.intervals.size());
    for (std::size_t i = 0; i < revolutions.size(); ++i) {
        const TrackFlux& revolution = revolutions[i];
        const std::uint64_t turn = row.indexes[i + 1] - row.indexes[i];
        EXPECT_EQ(revolution.ticksPerSecond, capture.ticksPerSecond);
        EXPECT_EQ(revolution.intervals, row.intervals[i]) << "revolution " << i;
        EXPECT_EQ(revolution.indexes, (std::vector<std::uint64_t>{0, turn}));
        EXPECT_EQ(revolution.duration, turn);
        TrackFlux alone = capture;
        alone.indexes = {row.indexes[i], row.indexes[i + 1]};
        EXPECT_EQ(revolution.intervals, WholeRevolutions(alone).intervals) << "revolution " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Revolutions, EachRevolutionOf,
    testing::ValuesIn(NamedRows<SplitRow>({
        {"FromAnIndex", {100, 300, 500, 700}, {0, 400, 800}, 800, {{100, 200}, {100, 200}}},
        // A transition on an index is the last of the revolution before it.
        {"TransitionOnAnIndex", {150, 400, 650}, {0, 400, 800}, 800, {{150, 250}, {250}}},
        {"PartBeforeTheFirstIndexAndAfterTheLast",
         {50, 250, 450, 650, 900, 950},
         {100, 500, 700},
         1000,
         {{150, 200}, {150}}},
        {"ARevolutionWithoutTransitions",
         {100, 900},
         {0, 400, 800, 1000},
         1000,
         {{100}, {}, {100}}},
        {"NoWholeRevolution", {100, 200}, {50}, 300, {}},
    })),
    RowName());

} // namespace
