/*
 * Combines the sightings of one sector into evidence. SightingsOf gathers the sightings whose ID
 * CRC held and whose ID matches. CombineSightings returns the first CRC-good sighting that Refuted
 * does not reject as clean. Failing that, it picks the data mark that most sightings with data
 * have, votes the bits of the unrefuted sightings with that mark, and then tries the vote's CRC, a
 * one-bit mend of the vote, and a one-bit mend of each whole voter alone. Every result called good
 * passes Proven, which throws unless its residue is 0.
 */
#include "sector_combiner.h"

#include "bit_vote.h"
#include "data_field.h"
#include "sighting_agreement.h"

#include <algorithm>
#include <stdexcept>

namespace {

DataMark MostCommonMark(std::span<const SectorSighting> sightings) {
    const auto count = [&](DataMark mark) {
        return std::count_if(sightings.begin(), sightings.end(), [&](const SectorSighting& s) {
            // Only sightings that hold some data count, so IDs without data do not weigh in.
            return s.dataMark == mark && HeldBits(s) > 0;
        });
    };
    const auto normal = count(DataMark::Normal);
    const auto deleted = count(DataMark::Deleted);
    // A tie, zero against zero included, goes to the first sighting with data; when none has data
    // the mark is None.
    if (normal != deleted)
        return normal > deleted ? DataMark::Normal : DataMark::Deleted;
    const auto first = std::find_if(sightings.begin(), sightings.end(),
                                    [](const SectorSighting& s) { return HeldBits(s) > 0; });
    return first == sightings.end() ? DataMark::None : first->dataMark;
}

// The evidence of a field as voted or mended; its bytes split into the data and the stored CRC.
SectorEvidence Evidence(SectorVerdict verdict, DataMark mark, std::vector<std::uint8_t> field,
                        bool whole, std::vector<std::size_t> sightings, std::size_t differing) {
    SectorEvidence evidence{.verdict = verdict,
                            .mark = mark,
                            .data = std::move(field),
                            .sightings = std::move(sightings),
                            .mend = std::nullopt,
                            .differingBits = differing};
    // Only a whole field carries the CRC as its last two bytes; a field that was cut off keeps all
    // its bytes as data and leaves crc unset.
    if (whole) {
        evidence.crc =
            std::uint16_t(evidence.data[evidence.data.size() - 2] << 8 | evidence.data.back());
        evidence.data.resize(evidence.data.size() - 2);
    }
    return evidence;
}

SectorEvidence Proven(SectorVerdict verdict, DataMark mark, std::vector<std::uint8_t> field,
                      std::vector<std::size_t> sightings, std::size_t differing) {
    // Every verdict called good must have a zero residue over its whole field.
    if (FieldResidue(mark, field) != 0)
        throw std::logic_error("a sector said good whose CRC fails");
    return Evidence(verdict, mark, std::move(field), true, std::move(sightings), differing);
}

SectorEvidence Mended(DataMark mark, MendedField mended, std::vector<std::size_t> sightings,
                      std::size_t differing) {
    SectorEvidence evidence = Proven(SectorVerdict::Mended, mark, std::move(mended.field),
                                     std::move(sightings), differing);
    // The evidence keeps what MendOneBit reports about the flipped bit.
    evidence.mend = mended.mend;
    return evidence;
}

// The voters' bits voted, then mended (steps 2 to 4).
SectorEvidence Voted(std::span<const SectorSighting> sightings, DataMark mark,
                     const std::vector<std::size_t>& voters) {
    // Without voters the evidence is left as SectorEvidence defaults it.
    if (voters.empty())
        return {};
    // A whole field's size is taken from the first voter's N.
    const std::size_t wholeBits = FieldBits(sightings[voters.front()].id.sizeCode);
    BitVote vote = VoteBits(sightings, voters);
    const bool whole = vote.field.size() * 8 == wholeBits;
    if (whole) {
        if (FieldResidue(mark, vote.field) == 0)
            return Proven(SectorVerdict::Combined, mark, std::move(vote.field), voters,
                          vote.differingBits);
        if (auto mended = MendOneBit(mark, vote.field, vote.sureness))
            return Mended(mark, std::move(*mended), voters, vote.differingBits);
        // Each whole voter is then tried alone with its own sureness. A mend found this way lists
        // only that voter as the sighting it rests on.
        for (std::size_t voter : voters) {
            const SectorSighting& alone = sightings[voter];
            if (HeldBits(alone) != wholeBits)
                continue;
            if (auto mended = MendOneBit(mark, FieldOf(alone), SurenessOf(alone)))
                return Mended(mark, std::move(*mended), {voter}, vote.differingBits);
        }
    }
    // Weak needs two or more voters that disagree in some bit. Example: three voters with 5
    // differing bits give Weak, while a single voter gives Unreadable.
    const SectorVerdict verdict = voters.size() >= 2 && vote.differingBits > 0
                                      ? SectorVerdict::Weak
                                      : SectorVerdict::Unreadable;
    return Evidence(verdict, mark, std::move(vote.field), whole, voters, vote.differingBits);
}

} // namespace

std::vector<SectorSighting> SightingsOf(std::span<const MfmTrackReading> readings,
                                        const MfmSectorId& id) {
    std::vector<SectorSighting> sightings;
    for (const MfmTrackReading& reading : readings)
        for (const SectorSighting& sighting : reading.sectors)
            if (sighting.idCrcGood && sighting.id == id)
                sightings.push_back(sighting);
    return sightings;
}

SectorEvidence CombineSightings(std::span<const SectorSighting> sightings) {
    // Indexes are pushed in rising order, so refuted stays sorted for the binary_search below.
    std::vector<std::size_t> refuted;
    for (std::size_t at = 0; at < sightings.size(); ++at) {
        if (!sightings[at].dataCrcGood)
            continue;
        if (!Refuted(sightings, at)) {
            SectorEvidence clean = Proven(SectorVerdict::Clean, sightings[at].dataMark,
                                          FieldOf(sightings[at]), {at}, 0);
            // The clean result also lists the earlier CRC-good sightings that were refuted.
            clean.refuted = std::move(refuted);
            return clean;
        }
        refuted.push_back(at);
    }
    const DataMark mark = MostCommonMark(sightings);
    std::vector<std::size_t> voters;
    // Voters have the chosen mark, hold some data and were not refuted, so a CRC-good sighting
    // that was refuted never votes.
    for (std::size_t at = 0; at < sightings.size(); ++at)
        if (sightings[at].dataMark == mark && HeldBits(sightings[at]) > 0 &&
            !std::binary_search(refuted.begin(), refuted.end(), at))
            voters.push_back(at);
    SectorEvidence evidence = Voted(sightings, mark, voters);
    evidence.refuted = std::move(refuted);
    return evidence;
}
