// The deadlines of the board's exchanges, worked out from the board's delays and a 300 rpm drive
// with a second to spare.
#include "board_timing.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

TEST(BoardTiming, FollowsTheBoardsDelays) {
    // GET_PARAMS' first ten bytes: select 10 µs, step 3 ms, settle 20 ms, motor 500 ms,
    // watchdog 8 s.
    const BoardDelays delays = ParseBoardDelays({10, 0, 0xB8, 0x0B, 20, 0, 0xF4, 0x01, 0x40, 0x1F});
    EXPECT_EQ(delays.step, std::chrono::microseconds(3000));
    EXPECT_EQ(delays.seekSettle, milliseconds(20));
    EXPECT_EQ(delays.motor, milliseconds(500));
    EXPECT_EQ(delays.watchdog, milliseconds(8000));
    EXPECT_EQ(MotorTimeout(delays), milliseconds(1500));
    // 256 steps to find cylinder 0 and up to 100 more, two settles.
    EXPECT_EQ(SeekTimeout(delays), milliseconds(356 * 3 + 40 + 1000));
    EXPECT_EQ(SeekTimeout(BoardDelays{}), milliseconds(3560 + 30 + 1000));
}

TEST(BoardTiming, AReadTakesItsTurnsOrItsTicksAndTwoSecondsWithoutAnIndex) {
    EXPECT_EQ(ReadTimeout(3, 0, 72'000'000), milliseconds(600 + 2000 + 1000));
    EXPECT_EQ(ReadTimeout(0, 36'000'000, 72'000'000), milliseconds(501 + 1000));
    EXPECT_EQ(ReadTimeout(1, 18'000'000, 72'000'000), milliseconds(251 + 1000));
    EXPECT_EQ(ReadTimeout(1, 18'000'000, 24'000'000), milliseconds(751 + 1000));
    EXPECT_EQ(WriteTimeout(100'000), milliseconds(2000 + 200 + 200 + 1000));
}

} // namespace
