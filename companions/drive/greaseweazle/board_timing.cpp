/*
 * Turns a board's reported delays into a deadline for each kind of exchange. Each deadline is the
 * worst case the board may spend working, plus kMargin. The delays themselves are little-endian
 * 16-bit fields of the GET_PARAMS reply.
 */
#include "board_timing.h"

#include <algorithm>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kMargin{1000};
constexpr milliseconds kRevolution{200}; // 300 rpm
// How long a board waits for an index pulse before it answers NO_INDEX.
constexpr milliseconds kIndexWait{2000};
constexpr int kCalibrationSteps = 256;
constexpr int kLongestSeekSteps = 100; // the firmware seeks no further in
// Full Speed USB carries about a megabyte a second; half of it is asked for.
constexpr std::size_t kStreamBytesPerSecond = 500'000;

// Each delay field tops out at 65535 units.
unsigned U16At(const std::array<std::uint8_t, kGwDelaysSize>& bytes, std::size_t offset) {
    return unsigned(bytes[offset]) | unsigned(bytes[offset + 1]) << 8;
}

} // namespace

BoardDelays ParseBoardDelays(const std::array<std::uint8_t, kGwDelaysSize>& reply) {
    BoardDelays delays;
    // The step delay is counted in microseconds, the other three in milliseconds.
    delays.step = std::chrono::microseconds(U16At(reply, GwDelayOffset::kStep));
    delays.seekSettle = milliseconds(U16At(reply, GwDelayOffset::kSeekSettle));
    delays.motor = milliseconds(U16At(reply, GwDelayOffset::kMotor));
    delays.watchdog = milliseconds(U16At(reply, GwDelayOffset::kWatchdog));
    return delays;
}

milliseconds ReplyTimeout() {
    return kMargin;
}

milliseconds MotorTimeout(const BoardDelays& delays) {
    return delays.motor + kMargin;
}

milliseconds SeekTimeout(const BoardDelays& delays) {
    // A full calibration plus the longest seek. At the default 10 ms step, 356 steps take 3560 ms;
    // adding twice the 15 ms settle and the margin gives 4590 ms.
    const auto stepping = delays.step * (kCalibrationSteps + kLongestSeekSteps);
    return std::chrono::ceil<milliseconds>(stepping) + 2 * delays.seekSettle + kMargin;
}

milliseconds ReadTimeout(int indexPulses, std::uint32_t ticks, std::uint32_t sampleFrequency) {
    // max stands for no bound from that side. If neither side bounds the read it stays max and
    // gets no margin, since adding to max would overflow.
    milliseconds reading = milliseconds::max();
    if (indexPulses > 0)
        reading = indexPulses * kRevolution + kIndexWait;
    if (ticks > 0 && sampleFrequency > 0)
        reading =
            std::min(reading, milliseconds(std::uint64_t(ticks) * 1000 / sampleFrequency + 1));
    return reading == milliseconds::max() ? reading : reading + kMargin;
}

milliseconds WriteTimeout(std::size_t streamBytes) {
    // A 100,000-byte stream gives 2000 + 200 + 200 + 1000 = 3400 ms.
    return kIndexWait + kRevolution + milliseconds(streamBytes * 1000 / kStreamBytesPerSecond) +
           kMargin;
}
