/*
 * Builds damaged copies of a capture by turning its intervals into absolute transition ticks,
 * editing that list and turning it back through WithTransitions. Randomness comes from a local
 * splitmix64 generator, so a seed gives the same draws on every machine. The cell-level helpers
 * place MFM cells from a RecordCells anchor: cell c is centred at firstTransition + (c - 1) x
 * cellTicks, since the anchor is cell 1. WithCells is the splice shared by the bit-flip and sync
 * helpers, and WithWeakBytes and WithDropout both come down to WithWeakSpot between data byte
 * boundaries.
 */
#include "flux_damage.h"

#include "flux_transitions.h"
#include "revolutions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// splitmix64.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 7) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= x < 1.
    double Unit() { return double(Next() >> 11) / double(1ull << 53); }

    // Near-normal, mean 0, deviation 1: twelve uniform draws less 6.
    double Bell() {
        // Twelve uniforms have mean 6 and variance 12 x 1/12 = 1, so subtracting 6 centres them;
        // results stay within -6 to 6.
        double sum = -6;
        for (int draw = 0; draw < 12; ++draw)
            sum += Unit();
        return sum;
    }

private:
    std::uint64_t state_;
};

TrackFlux WithTransitions(const TrackFlux& flux, const std::vector<std::uint64_t>& at) {
    TrackFlux changed{flux.ticksPerSecond, IntervalsOf(at), flux.indexes, flux.duration};
    // The duration grows to cover the last transition; indexes stay where they were.
    if (!at.empty())
        changed.duration = std::max(changed.duration, at.back());
    return changed;
}

} // namespace

TrackFlux Jittered(const TrackFlux& flux, double sigma, std::uint64_t seed) {
    Random random(seed);
    std::vector<std::uint64_t> at = Transitions(flux);
    std::uint64_t last = 0;
    for (std::uint64_t& tick : at) {
        const double moved = std::round(double(tick) + sigma * random.Bell());
        // Clamping keeps every interval at least one tick and the order unchanged: with last at
        // 100, a draw of 98 becomes 101.
        tick = std::max(last + 1, moved < 1 ? 1 : std::uint64_t(moved));
        last = tick;
    }
    return WithTransitions(flux, at);
}

TrackFlux AtSpeed(const TrackFlux& flux, double slower, double wander) {
    const double revolution = flux.indexes.size() >= 2 ? double(flux.indexes[1] - flux.indexes[0])
                                                       : double(flux.duration);
    // turn is the angle per tick. moved(t) integrates 1 + slower + wander x sin(turn x t); at t =
    // revolution the cosine term is 0, so a whole revolution of 1000 ticks with slower 0.03
    // becomes exactly 1030.
    const double turn = 2 * std::numbers::pi / revolution;
    // The integral of the speed factor from 0 to t.
    const auto moved = [&](std::uint64_t tick) {
        const double t = double(tick);
        return std::uint64_t(
            std::llround(t * (1 + slower) + wander / turn * (1 - std::cos(turn * t))));
    };
    std::vector<std::uint64_t> at = Transitions(flux);
    for (std::uint64_t& tick : at)
        tick = moved(tick);
    TrackFlux changed = WithTransitions(flux, at);
    for (std::uint64_t& index : changed.indexes)
        index = moved(index);
    // Duration moves too, but never ends before the last transition.
    changed.duration = std::max(moved(flux.duration), at.empty() ? 0 : at.back());
    return changed;
}

TrackFlux WithWeakSpot(const TrackFlux& flux, std::uint64_t from, std::uint64_t to,
                       std::uint32_t shortest, std::uint32_t longest, std::uint64_t seed) {
    Random random(seed);
    std::vector<std::uint64_t> at;
    for (std::uint64_t tick : Transitions(flux)) {
        if (tick < from || tick >= to)
            at.push_back(tick);
    }
    std::vector<std::uint64_t> weak;
    // Each gap is drawn from shortest to longest inclusive. The first weak transition falls at
    // least `shortest` after `from`, and none falls at or past `to`.
    for (std::uint64_t tick = from + shortest + random.Next() % (longest - shortest + 1); tick < to;
         tick += shortest + random.Next() % (longest - shortest + 1))
        weak.push_back(tick);
    // Kept transitions lie outside the window, so inserting the weak ones at `from` keeps the list
    // ascending.
    const auto after = std::lower_bound(at.begin(), at.end(), from);
    at.insert(after, weak.begin(), weak.end());
    return WithTransitions(flux, at);
}

std::vector<std::uint8_t> MfmCellsOf(std::span<const std::uint8_t> bytes, bool previousBit) {
    std::vector<std::uint8_t> cells;
    for (std::uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool one = ((byte >> bit) & 1) != 0;
            // MFM clock cell: 1 only between two 0 data bits. Example: 0x00 after a 0 bit gives 10
            // repeated eight times.
            cells.push_back(!one && !previousBit ? 1 : 0);
            cells.push_back(one ? 1 : 0);
            previousBit = one;
        }
    }
    return cells;
}

TrackFlux WithCells(const TrackFlux& flux, RecordCells record, std::size_t from,
                    const std::vector<std::uint8_t>& cells) {
    const auto centre = [&](std::size_t cell) {
        return double(record.firstTransition) + (double(cell) - 1) * record.cellTicks;
    };
    // The window runs from half a cell before the first replaced cell's centre to half a cell
    // before the centre of the first cell after it.
    const double start = centre(from) - record.cellTicks / 2;
    const double end = centre(from + cells.size()) - record.cellTicks / 2;
    std::vector<std::uint64_t> at;
    for (std::uint64_t tick : Transitions(flux)) {
        if (double(tick) < start || double(tick) >= end)
            at.push_back(tick);
    }
    std::vector<std::uint64_t> written;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        if (cells[cell] != 0)
            written.push_back(std::uint64_t(std::llround(centre(from + cell))));
    }
    const auto after = std::lower_bound(at.begin(), at.end(), std::uint64_t(std::ceil(start)));
    at.insert(after, written.begin(), written.end());
    return WithTransitions(flux, at);
}

TrackFlux WithDataBitsFlipped(const TrackFlux& flux, RecordCells field,
                              std::span<const std::uint8_t> data, std::uint16_t recordedCrc,
                              std::uint8_t mark, const std::vector<std::size_t>& bits) {
    std::vector<std::uint8_t> bytes(data.begin(), data.end());
    // Bits are numbered most significant first: bit 10 flips mask 0x20 of byte 1. at() throws past
    // the data.
    for (std::size_t bit : bits)
        bytes.at(bit / 8) ^= std::uint8_t(0x80 >> (bit % 8));
    // The CRC follows the data, high byte first.
    bytes.push_back(std::uint8_t(recordedCrc >> 8));
    bytes.push_back(std::uint8_t(recordedCrc));
    // The syncs and mark are 4 bytes of 16 cells.
    return WithCells(flux, field, 4 * 16, MfmCellsOf(bytes, (mark & 1) != 0));
}

TrackFlux WithoutSync(const TrackFlux& flux, RecordCells record) {
    const std::uint8_t syncs[] = {0xA1, 0xA1, 0xA1};
    // MfmCellsOf gives every A1 its normal clocks, so the missing clock that marks a sync is not
    // there.
    return WithCells(flux, record, 0, MfmCellsOf(syncs, false));
}

namespace {

// Three syncs and the mark, 16 cells each.
constexpr std::size_t kCellsBeforeData = 4 * 16; // the syncs and mark

// The centre of a record's cell, as RecordCells places them.
double CentreOf(RecordCells record, std::size_t cell) {
    return double(record.firstTransition) + (double(cell) - 1) * record.cellTicks;
}

// Where the data field's byte `byte` begins: half a cell before the centre of its first cell.
std::uint64_t DataByteStart(RecordCells field, std::size_t byte) {
    // Example: firstTransition 1000, cellTicks 40: byte 0 starts at cell 64's centre, 1000 + 63 x
    // 40 = 3520, less 20, so 3500.
    return std::uint64_t(
        std::llround(CentreOf(field, kCellsBeforeData + 16 * byte) - field.cellTicks / 2));
}

} // namespace

TrackFlux WithWeakBytes(const TrackFlux& flux, RecordCells field, std::size_t first,
                        std::size_t count, std::uint64_t seed) {
    // With 40-tick cells the weak transitions fall 30 to 180 ticks apart.
    return WithWeakSpot(flux, DataByteStart(field, first), DataByteStart(field, first + count),
                        std::uint32_t(std::llround(0.75 * field.cellTicks)),
                        std::uint32_t(std::llround(4.5 * field.cellTicks)), seed);
}

TrackFlux WithDropout(const TrackFlux& flux, RecordCells field, std::size_t first,
                      std::size_t count) {
    const std::uint64_t from = DataByteStart(field, first);
    const std::uint64_t to = DataByteStart(field, first + count);
    // A gap longer than the window puts the first draw at or past `to`, so nothing is placed; as
    // the random gap range is a single value, the seed does not change the result.
    const auto beyond = std::uint32_t(to - from + 1);
    return WithWeakSpot(flux, from, to, beyond, beyond, 0);
}

TrackFlux WithTransitionMoved(const TrackFlux& flux, RecordCells field, std::size_t bit,
                              double cells) {
    // Bit b's data cell is cell 2b + 1 after the 64 header cells, its clock cell coming first.
    const double centre = CentreOf(field, kCellsBeforeData + 2 * bit + 1);
    std::vector<std::uint64_t> at = Transitions(flux);
    const auto nearest = std::min_element(at.begin(), at.end(), [&](auto a, auto b) {
        return std::abs(double(a) - centre) < std::abs(double(b) - centre);
    });
    *nearest = std::uint64_t(std::llround(double(*nearest) + cells * field.cellTicks));
    return WithTransitions(flux, at);
}

TrackFlux Repeated(const TrackFlux& revolutions, int times) {
    TrackFlux repeated = revolutions;
    // Counting from 1 gives `times` revolutions in all; a `times` of 1 or less returns the capture
    // unchanged.
    for (int turn = 1; turn < times; ++turn)
        AppendRevolutions(repeated, revolutions);
    return repeated;
}
