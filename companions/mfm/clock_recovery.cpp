#include "clock_recovery.h"

#include <algorithm>

namespace {

// Chosen on the field's files under the tests' jitter and speed damage: a smaller phase gain lets
// jitter move the clock less, but below 0.3 a drive 6 % fast loses lock; a period gain above
// 0.02 costs sectors to jitter and follows speed no better.
constexpr double kPhaseGain = 0.3;
constexpr double kPeriodGain = 0.02;
constexpr double kLargestDeviation = 0.10;
constexpr long kLongestInSync = 4;
constexpr long kLongestRun = 64;
constexpr double kPerCells[kLongestInSync + 1] = {0, 1, 1.0 / 2, 1.0 / 3, 1.0 / 4};

// Rounded to the nearest whole number (halves to even) by letting the sum drop the fraction:
// std::lround is a call and conversions to integers and back are slow, on the decoder's
// hottest path. For |value| < 2^51.
double Nearest(double value) {
    constexpr double kDropsFraction = 6755399441055744.0; // 1.5 x 2^52
    return value + kDropsFraction - kDropsFraction;
}

class Clock {
public:
    explicit Clock(double cellTicks)
        : nominal_(cellTicks), period_(cellTicks), perPeriod_(1 / cellTicks) {}

    double Nominal() const { return nominal_; }
    double Period() const { return period_; }
    double PerPeriod() const { return perPeriod_; }

    // The correction after a transition `cells` cells on, `error` ticks off that cell's centre.
    void Follow(long cells, double error) {
        if (cells <= kLongestInSync) {
            period_ =
                std::clamp(period_ + kPeriodGain * error * kPerCells[cells],
                           nominal_ * (1 - kLargestDeviation), nominal_ * (1 + kLargestDeviation));
            // One Newton step from the old reciprocal: the period moves by little at a time.
            perPeriod_ *= 2 - period_ * perPeriod_;
        }
        sinceCentre = error * (1 - kPhaseGain);
    }

    double sinceCentre = 0; // ticks from the centre of the cell of the last transition

private:
    double nominal_;
    double period_;
    double perPeriod_;
};

// The cells written in place: every cell starts as 0 and only transitions are set.
class CellWriter {
public:
    CellWriter(MfmCells& cells, std::size_t most, std::size_t transitions) : cells_(cells) {
        cells_.bits.assign(most, 0);
        cells_.phases.assign(most, 0);
        cells_.transitionCells.resize(transitions);
        cells_.transitionTicks.resize(transitions);
    }

    void Transition(long after, std::int8_t phase, std::uint64_t tick) {
        next_ += std::size_t(after);
        cells_.bits[next_] = 1;
        cells_.phases[next_] = phase;
        cells_.transitionCells[transitions_] = std::uint32_t(next_);
        cells_.transitionTicks[transitions_] = tick;
        ++transitions_;
        ++next_;
    }

    void Finish() {
        cells_.bits.resize(next_);
        cells_.phases.resize(next_);
        cells_.transitionCells.resize(transitions_);
        cells_.transitionTicks.resize(transitions_);
    }

private:
    MfmCells& cells_;
    std::size_t next_ = 0;
    std::size_t transitions_ = 0;
};

std::int8_t Phase(double error, const Clock& clock) {
    return std::int8_t(std::clamp(Nearest(error * clock.PerPeriod() * 256.0), -128.0, 127.0));
}

} // namespace

MfmCells RecoverCells(const TrackFlux& flux, std::uint32_t dataBitsPerSecond) {
    MfmCells cells;
    if (flux.ticksPerSecond == 0 || dataBitsPerSecond == 0)
        return cells;
    Clock clock(double(flux.ticksPerSecond) / (2.0 * dataBitsPerSecond));
    // What the cells can come to at the fastest clock.
    std::uint64_t ticks = 0;
    for (std::uint32_t interval : flux.intervals)
        ticks += interval;
    const std::size_t most =
        std::size_t(double(ticks) / (clock.Nominal() * (1 - kLargestDeviation))) +
        flux.intervals.size() + kLongestRun;
    CellWriter writer(cells, most, flux.intervals.size());
    std::uint64_t tick = 0;
    for (std::uint32_t interval : flux.intervals) {
        tick += interval;
        clock.sinceCentre += interval;
        const double ahead = Nearest(clock.sinceCentre * clock.PerPeriod());
        if (ahead < 1)
            continue;
        if (ahead > kLongestRun) {
            writer.Transition(kLongestRun - 1, 0, tick);
            clock = Clock(clock.Nominal());
            continue;
        }
        const double error = clock.sinceCentre - ahead * clock.Period();
        const long cells = long(ahead);
        writer.Transition(cells - 1, Phase(error, clock), tick);
        clock.Follow(cells, error);
    }
    writer.Finish();
    return cells;
}
