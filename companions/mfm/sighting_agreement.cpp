/*
 * Counts how two sightings agree over the bits both read clearly, and from those counts judges
 * whether the others refute a sighting whose CRC held: one agreeing sighting clears it, and only
 * two disagreeing sightings that agree with each other as true reads do can refute it.
 */
#include "sighting_agreement.h"

#include "data_field.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t kClear = 64;
constexpr std::size_t kFewestSeen = 256;
// Two reads whose agreement refutes another: as alike as only true reads of a sector are, over
// half the field at least. Reads misaligned alike by a slip can agree at 96 % over a few hundred
// bits.
constexpr std::size_t kFewestSeenToRefute = 1024;

// This is 9 in 10 kept in integers: 300 bits seen need 270 alike.
bool Agree(const Agreement& agreement) {
    return agreement.seen >= kFewestSeen && agreement.alike * 10 >= agreement.seen * 9;
}

// Fewer than 3 in 4: of 400 seen, 299 alike disagrees and 300 does not, so a pair between 75 and
// 90 % neither clears the candidate nor counts against it.
bool Disagree(const Agreement& agreement) {
    return agreement.seen >= kFewestSeen && agreement.alike * 4 < agreement.seen * 3;
}

// Of 1024 bits seen, 1014 or more must be alike.
bool AgreeAsTrueReads(const Agreement& agreement) {
    return agreement.seen >= kFewestSeenToRefute && agreement.alike * 100 >= agreement.seen * 99;
}

} // namespace

Agreement AgreementOf(const SectorSighting& one, const SectorSighting& other) {
    const std::vector<std::uint8_t> oneField = FieldOf(one);
    const std::vector<std::uint8_t> otherField = FieldOf(other);
    // Only bits within both sightings' HeldBits are compared.
    const std::size_t bits = std::min(HeldBits(one), HeldBits(other));
    Agreement agreement;
    for (std::size_t bit = 0; bit < bits; ++bit) {
        if (one.bitMargins[bit] < kClear || other.bitMargins[bit] < kClear)
            continue;
        ++agreement.seen;
        agreement.alike += BitOf(oneField, bit) == BitOf(otherField, bit) ? 1 : 0;
    }
    return agreement;
}

bool Refuted(std::span<const SectorSighting> sightings, std::size_t candidate) {
    std::vector<std::size_t> against;
    for (std::size_t other = 0; other < sightings.size(); ++other) {
        if (other == candidate)
            continue;
        const Agreement agreement = AgreementOf(sightings[candidate], sightings[other]);
        // One agreeing sighting clears the candidate, even if others before it disagreed.
        if (Agree(agreement))
            return false;
        if (Disagree(agreement))
            against.push_back(other);
    }
    // Every pair of disagreeing sightings is tried; with fewer than two, nothing refutes.
    for (std::size_t first = 0; first < against.size(); ++first)
        for (std::size_t second = first + 1; second < against.size(); ++second)
            if (AgreeAsTrueReads(
                    AgreementOf(sightings[against[first]], sightings[against[second]])))
                return true;
    return false;
}
