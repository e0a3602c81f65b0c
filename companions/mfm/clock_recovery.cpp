#include "clock_recovery.h"

#include <algorithm>
#include <cmath>

namespace {

// Chosen on the field's files under the tests' jitter and speed damage: a smaller phase gain lets
// jitter move the clock less, but below 0.3 a drive 6 % fast loses lock; a period gain above
// 0.02 costs sectors to jitter and follows speed no better.
constexpr double kPhaseGain = 0.3;
constexpr double kPeriodGain = 0.02;
constexpr double kLargestDeviation = 0.10;
constexpr long kLongestInSync = 4;
constexpr long kLongestRun = 64;

struct Clock {
    double nominal;
    double period;
    double sinceCentre = 0; // ticks from the centre of the cell of the last transition

    explicit Clock(double cellTicks) : nominal(cellTicks), period(cellTicks) {}

    // The correction after a transition `cells` cells on, `error` ticks off that cell's centre.
    void Follow(long cells, double error) {
        if (cells <= kLongestInSync)
            period =
                std::clamp(period + kPeriodGain * error / double(cells),
                           nominal * (1 - kLargestDeviation), nominal * (1 + kLargestDeviation));
        sinceCentre = error * (1 - kPhaseGain);
    }
};

std::int8_t Phase(double error, double period) {
    return std::int8_t(std::clamp(std::lround(error / period * 256.0), -128l, 127l));
}

void Append(MfmCells& cells, long zeros, std::int8_t phase, std::uint64_t tick) {
    cells.bits.insert(cells.bits.end(), std::size_t(zeros), 0);
    cells.phases.insert(cells.phases.end(), std::size_t(zeros), 0);
    cells.transitionCells.push_back(std::uint32_t(cells.bits.size()));
    cells.transitionTicks.push_back(tick);
    cells.bits.push_back(1);
    cells.phases.push_back(phase);
}

} // namespace

MfmCells RecoverCells(const TrackFlux& flux, std::uint32_t dataBitsPerSecond) {
    MfmCells cells;
    if (flux.ticksPerSecond == 0 || dataBitsPerSecond == 0)
        return cells;
    Clock clock(double(flux.ticksPerSecond) / (2.0 * dataBitsPerSecond));
    cells.bits.reserve(flux.intervals.size() * 3);
    cells.phases.reserve(flux.intervals.size() * 3);
    cells.transitionCells.reserve(flux.intervals.size());
    cells.transitionTicks.reserve(flux.intervals.size());
    std::uint64_t tick = 0;
    for (std::uint32_t interval : flux.intervals) {
        tick += interval;
        clock.sinceCentre += interval;
        const long ahead = std::lround(clock.sinceCentre / clock.period);
        if (ahead < 1)
            continue;
        if (ahead > kLongestRun) {
            Append(cells, kLongestRun - 1, 0, tick);
            clock = Clock(clock.nominal);
            continue;
        }
        const double error = clock.sinceCentre - double(ahead) * clock.period;
        Append(cells, ahead - 1, Phase(error, clock.period), tick);
        clock.Follow(ahead, error);
    }
    return cells;
}
