/*
 * Produces deterministic mutated copies of one fixed valid input. Next copies valid_ and applies
 * one to four MutateOnce steps. Each step asks Position for an offset, which lands in a focus
 * range half the time, and then picks one of eight edits. Every random choice comes from the
 * splitmix64 generator in state_, so the inputs depend only on the seed and on how many times Next
 * was called before.
 */
#include "mutator.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kEdgeBytes[] = {0x00, 0x01, 0x02, 0x0F, 0x10, 0x1D, 0x1E, 0x1F,
                                       0x7F, 0x80, 0xFE, 0xFF, 0x16, 0x19, 0x20, 0xE5};
constexpr std::uint16_t kEdgeWords[] = {0x0000, 0x0001, 0x00FF, 0x0100, 0x1000, 0x1800,
                                        0x2000, 0x7FFF, 0x8000, 0xFFFF};

} // namespace

Mutator::Mutator(std::vector<std::uint8_t> valid, std::uint64_t seed, std::vector<Range> focus)
    : valid_(std::move(valid)), state_(seed * 0x9E3779B97F4A7C15ull + 1), focus_(std::move(focus)) {}

// splitmix64.
std::uint64_t Mutator::Random() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A bound of 0 gives 0 instead of dividing by zero. The modulo leans slightly toward small values
// when bound does not divide 2^64.
std::size_t Mutator::Below(std::size_t bound) { return bound == 0 ? 0 : Random() % bound; }

std::size_t Mutator::Position(std::size_t size) {
    if (!focus_.empty() && Below(2) == 0) {
        const Range& range = focus_[Below(focus_.size())];
        // range.second is a length, so at lies in [first, first + length), and a length of 0
        // always gives first. An offset past the end falls back to a uniform pick over the whole
        // input.
        const std::size_t at = range.first + Below(range.second);
        if (at < size)
            return at;
    }
    return Below(size);
}

void Mutator::MutateOnce(std::vector<std::uint8_t>& bytes) {
    const std::size_t at = Position(bytes.size());
    // On an empty input only cases 0 and 1 can run, because the others index bytes[at], and
    // Position(0) gives 0.
    switch (Below(bytes.empty() ? 2 : 8)) {
    case 0: // the end cut
        // The new length is anywhere in 0..size, so the input may come out unchanged or empty.
        bytes.resize(Below(bytes.size() + 1));
        return;
    case 1: // the end extended
        // Appends 1 to 601 bytes, all set to the same random value.
        bytes.resize(bytes.size() + 1 + Below(600), std::uint8_t(Random()));
        return;
    case 2:
        bytes[at] ^= std::uint8_t(1u << Below(8));
        return;
    case 3:
        bytes[at] = kEdgeBytes[Below(std::size(kEdgeBytes))];
        return;
    case 4:
        // Adds 1..4, or adds 252..255, which wraps round to subtracting 4..1. For example, 0x05 +
        // 253 = 258 leaves 0x02.
        bytes[at] = std::uint8_t(bytes[at] + (Below(2) == 0 ? 1 + Below(4) : 255 - Below(4)));
        return;
    case 5:
        // The word is stored low byte first. When at is the last byte, nothing changes.
        if (at + 1 < bytes.size()) {
            const std::uint16_t word = kEdgeWords[Below(std::size(kEdgeWords))];
            bytes[at] = std::uint8_t(word);
            bytes[at + 1] = std::uint8_t(word >> 8);
        }
        return;
    case 6: { // a block removed
        // Capped at the bytes from at to the end, so the erase never runs past it.
        const std::size_t length = std::min(bytes.size() - at, 1 + Below(300));
        bytes.erase(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + length));
        return;
    }
    default: { // a block repeated
        const std::size_t length = std::min(bytes.size() - at, 1 + Below(300));
        // The block is copied out first, because inserting into the same vector can reallocate and
        // invalidate iterators into it.
        const std::vector<std::uint8_t> block(bytes.begin() + std::ptrdiff_t(at),
                                              bytes.begin() + std::ptrdiff_t(at + length));
        bytes.insert(bytes.begin() + std::ptrdiff_t(at), block.begin(), block.end());
        return;
    }
    }
}

std::vector<std::uint8_t> Mutator::Next() {
    std::vector<std::uint8_t> bytes = valid_;
    const std::size_t changes = 1 + Below(4);
    for (std::size_t i = 0; i < changes; ++i)
        MutateOnce(bytes);
    return bytes;
}
