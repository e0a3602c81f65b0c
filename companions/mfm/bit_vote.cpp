/*
 * Votes each bit of a sector over several sightings by summed margins, and reports per-bit
 * sureness.
 */
#include "bit_vote.h"

#include "data_field.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Each pair is indexed by bit value, 0 then 1.
struct Tally {
    int margins[2] = {0, 0};
    int reads[2] = {0, 0};
    int clearReads[2] = {0, 0}; // with a margin above 0
    bool first = false;
};

// Margins first, then read counts, then the first holder's value.
bool Winner(const Tally& tally) {
    if (tally.margins[1] != tally.margins[0])
        return tally.margins[1] > tally.margins[0];
    if (tally.reads[1] != tally.reads[0])
        return tally.reads[1] > tally.reads[0];
    return tally.first;
}

} // namespace

BitVote VoteBits(std::span<const SectorSighting> sightings, std::span<const std::size_t> voters) {
    std::vector<std::vector<std::uint8_t>> fields;
    std::vector<std::size_t> held;
    for (std::size_t voter : voters) {
        fields.push_back(FieldOf(sightings[voter]));
        held.push_back(HeldBits(sightings[voter]));
    }
    // The longest voter sets the length; the field keeps only whole bytes of it.
    const std::size_t bits = held.empty() ? 0 : *std::max_element(held.begin(), held.end());
    BitVote vote{std::vector<std::uint8_t>(bits / 8), std::vector<BitSureness>(bits), 0};
    for (std::size_t bit = 0; bit < bits; ++bit) {
        Tally tally;
        bool anyRead = false;
        for (std::size_t at = 0; at < voters.size(); ++at) {
            if (bit >= held[at])
                continue;
            const bool value = BitOf(fields[at], bit);
            const int margin = sightings[voters[at]].bitMargins[bit];
            // The first voter holding this bit, which may not be voters[0].
            if (!anyRead)
                tally.first = value;
            anyRead = true;
            tally.margins[value] += margin;
            ++tally.reads[value];
            tally.clearReads[value] += margin > 0 ? 1 : 0;
        }
        const bool value = Winner(tally);
        if (value)
            FlipBit(vote.field, bit);
        // Counted whenever both values were read, whatever the margins.
        vote.differingBits += tally.reads[0] > 0 && tally.reads[1] > 0 ? 1 : 0;
        const bool clearlyBoth = tally.clearReads[0] > 0 && tally.clearReads[1] > 0;
        // One read of 1 at margin 128 and one of 0 at margin 0 give lead 128 and agreeing 1, as
        // the second read isn't clear.
        vote.sureness[bit] = {std::abs(tally.margins[1] - tally.margins[0]),
                              clearlyBoth ? 0 : tally.clearReads[0] + tally.clearReads[1]};
    }
    return vote;
}

std::vector<BitSureness> SurenessOf(const SectorSighting& sighting) {
    // One sighting alone: lead is its margin, agreeing 1 only where the margin is above 0.
    std::vector<BitSureness> sureness(HeldBits(sighting));
    for (std::size_t bit = 0; bit < sureness.size(); ++bit) {
        const int margin = sighting.bitMargins[bit];
        sureness[bit] = {margin, margin > 0 ? 1 : 0};
    }
    return sureness;
}
