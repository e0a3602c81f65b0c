#include "clock_slips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// A transition a quarter of a cell or more off its cell's centre is one the clock may have put
// in the wrong cell: jitter of a tenth of a cell rarely moves one that far, a weak spot's random
// transitions do half the time.
constexpr int kOffCentre = 64;
// Unsure transitions this close together make one stretch: a weak spot has one every few
// cells, jitter seldom two within 64.
constexpr std::size_t kJoined = 64;
// The clear transitions fitted on either side of a stretch: 256 cells give the period to a
// hundredth of a tick per cell under jitter, so a stretch of 60 bytes is measured to a tenth of
// a cell, and two weak spots 16 bytes apart still each have their own.
constexpr std::size_t kFitted = 256;
constexpr int kFewestFitted = 24;
// How close to a whole number of cells the timing must put the stretch's count: otherwise the
// fit saw something else (another slip within its cells, a wandering clock) and says nothing.
constexpr double kWholeWithin = 0.25;

// MFM has at most 3 empty cells between transitions; after a longer gap the clock started again
// (clock_recovery.h), and its count there means nothing.
constexpr std::uint32_t kLongestInterval = 4;

// A transition the clock may have put in the wrong cell, or counted wrongly to.
bool Unsure(const MfmCells& cells, std::size_t transition) {
    const std::uint32_t cell = cells.transitionCells[transition];
    return std::abs(int(cells.phases[cell])) >= kOffCentre ||
           (transition > 0 && cell - cells.transitionCells[transition - 1] > kLongestInterval);
}

// A least-squares line through (cell, tick) points: ticks = intercept + period x cells.
class Line {
public:
    void Add(double cell, double tick) {
        ++count_;
        cells_ += cell;
        ticks_ += tick;
        squares_ += cell * cell;
        products_ += cell * tick;
    }
    int Count() const { return count_; }
    double Spread() const { return squares_ - cells_ * cells_ / count_; }
    double Covariance() const { return products_ - cells_ * ticks_ / count_; }
    // Where the line of slope `period` through the points' centre meets cell 0.
    double InterceptAt(double period) const { return (ticks_ - period * cells_) / count_; }

private:
    int count_ = 0;
    double cells_ = 0;
    double ticks_ = 0;
    double squares_ = 0;
    double products_ = 0;
};

struct Stretch {
    std::size_t first = 0; // its first and last unsure transitions
    std::size_t last = 0;
};

std::vector<Stretch> UnsureStretches(const MfmCells& cells, std::size_t from, std::size_t to) {
    const auto& at = cells.transitionCells;
    const auto begin =
        std::size_t(std::lower_bound(at.begin(), at.end(), std::uint32_t(from)) - at.begin());
    std::vector<Stretch> stretches;
    for (std::size_t transition = begin; transition < at.size() && at[transition] < to;
         ++transition) {
        if (!Unsure(cells, transition))
            continue;
        if (!stretches.empty() && at[transition] - at[stretches.back().last] <= kJoined)
            stretches.back().last = transition;
        else
            stretches.push_back({transition, transition});
    }
    return stretches;
}

// The cells the clock lost over a stretch, by the clear transitions on either side of it fitted
// to one period; none when the fit is no whole number of cells.
long LostOver(const MfmCells& cells, const Stretch& stretch) {
    const auto& at = cells.transitionCells;
    const double originCell = at[stretch.first];
    const double originTick = double(cells.transitionTicks[stretch.first]);
    const auto add = [&](Line& line, std::size_t transition) {
        if (!Unsure(cells, transition))
            line.Add(at[transition] - originCell,
                     double(cells.transitionTicks[transition]) - originTick);
    };
    Line before;
    for (std::size_t transition = stretch.first;
         transition-- > 0 && at[stretch.first] - at[transition] <= kFitted;)
        add(before, transition);
    Line after;
    for (std::size_t transition = stretch.last + 1;
         transition < at.size() && at[transition] - at[stretch.last] <= kFitted; ++transition)
        add(after, transition);
    if (before.Count() < kFewestFitted || after.Count() < kFewestFitted)
        return 0;
    const double period =
        (before.Covariance() + after.Covariance()) / (before.Spread() + after.Spread());
    const double lost = (after.InterceptAt(period) - before.InterceptAt(period)) / period;
    const double whole = std::round(lost);
    return std::abs(lost - whole) <= kWholeWithin ? long(whole) : 0;
}

} // namespace

std::vector<ClockSlip> FindClockSlips(const MfmCells& cells, std::size_t from, std::size_t to) {
    std::vector<ClockSlip> slips;
    for (const Stretch& stretch : UnsureStretches(cells, from, to)) {
        const long lost = LostOver(cells, stretch);
        if (lost != 0)
            slips.push_back({cells.transitionCells[stretch.first],
                             std::size_t(cells.transitionCells[stretch.last]) + 1, lost});
    }
    return slips;
}

CountedCell CellAsCounted(const std::vector<ClockSlip>& slips, std::size_t diskCell) {
    long cell = long(diskCell);
    for (const ClockSlip& slip : slips) {
        if (cell < long(slip.from))
            break;
        if (cell >= long(slip.to) + slip.lost) {
            cell -= slip.lost;
            continue;
        }
        return {std::size_t(std::min(cell, long(slip.to) - 1)), true};
    }
    return {std::size_t(cell), false};
}
