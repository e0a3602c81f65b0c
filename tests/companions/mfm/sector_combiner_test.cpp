// One sector's sightings made by hand (bits flipped, margins set) combined: which verdict, from
// which sightings, which bit mended and why, how many bits differed, and a good verdict always
// the sector's true bytes with a CRC that holds on them. Then the CRC's power to find one wrong
// bit, checked over every bit and every pair of bits of a TR-DOS data field.
#include "crc16_ccitt.h"
#include "crc_bit_error.h"
#include "data_field.h"
#include "named_rows.h"
#include "sector_combiner.h"
#include "verdict_printer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace {

constexpr MfmSectorId kId{5, 0, 3, 1};
constexpr std::size_t kBits = 258 * 8; // data and CRC of a 256-byte sector

std::vector<std::uint8_t> RandomData(std::uint32_t seed) {
    std::vector<std::uint8_t> data(256);
    std::uint32_t state = seed;
    for (std::uint8_t& byte : data) {
        state = state * 1103515245 + 12345;
        byte = std::uint8_t(state >> 16);
    }
    return data;
}

std::vector<std::uint8_t> TrueData() {
    return RandomData(12345);
}

// The syncs, the mark and the data: what the CRC covers.
std::vector<std::uint8_t> Record(DataMark mark, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> record(kSyncBytes + 1 + data.size(), kA1);
    record[kSyncBytes] = mark == DataMark::Deleted ? kDeletedDataMark : kDataMark;
    std::copy(data.begin(), data.end(), record.begin() + kSyncBytes + 1);
    return record;
}

std::uint16_t TrueCrc(DataMark mark) {
    return Crc16Ccitt(Record(mark, TrueData()));
}

// A sighting: the true field with `flipped` bits read the other way, every margin 128 but those
// given; held only to `heldBytes` bytes of data when the capture ended inside the field. Or, with
// `garbage`, other bytes whose CRC holds, as a read of garbage passes its CRC by chance.
struct Seen {
    std::vector<std::size_t> flipped{};
    std::map<std::size_t, std::uint8_t> margins{};
    DataMark mark = DataMark::Normal;
    std::size_t heldBytes = 258;
    std::uint32_t garbage = 0;
};

SectorSighting Sighting(const Seen& seen) {
    SectorSighting sighting{.id = kId, .idCrcGood = true, .dataMark = seen.mark};
    if (seen.mark == DataMark::None)
        return sighting;
    std::vector<std::uint8_t> field = seen.garbage != 0 ? RandomData(seen.garbage) : TrueData();
    const std::uint16_t crc = Crc16Ccitt(Record(seen.mark, field));
    field.insert(field.end(), {std::uint8_t(crc >> 8), std::uint8_t(crc)});
    for (std::size_t bit : seen.flipped)
        FlipBit(field, bit);
    sighting.bitMargins.assign(seen.heldBytes * 8, 128);
    for (const auto& [bit, margin] : seen.margins)
        sighting.bitMargins.at(bit) = margin;
    if (seen.heldBytes == 258) {
        sighting.dataCrcGood = FieldResidue(seen.mark, field) == 0;
        sighting.recordedCrc = std::uint16_t(field[256] << 8 | field[257]);
    }
    field.resize(std::min<std::size_t>(seen.heldBytes, 256));
    sighting.data = field;
    return sighting;
}

std::map<std::size_t, std::uint8_t> Margins(std::size_t from, std::size_t to, std::uint8_t m) {
    std::map<std::size_t, std::uint8_t> margins;
    for (std::size_t bit = from; bit < to; ++bit)
        margins[bit] = m;
    return margins;
}

// Bits `from` to `to` read as a weak spot reads them: two of every three wrong, which two
// changing with `phase`.
std::vector<std::size_t> WeakBits(std::size_t from, std::size_t to, std::size_t phase) {
    std::vector<std::size_t> bits;
    for (std::size_t bit = from; bit < to; ++bit)
        if ((bit - from) % 3 != phase)
            bits.push_back(bit);
    return bits;
}

struct Expected {
    SectorVerdict verdict;
    std::vector<std::size_t> sightings;
    std::optional<std::size_t> mendedBit = std::nullopt;
    MendBasis basis = MendBasis::LeastSureBit;
    std::size_t differingBits = 0;
    DataMark mark = DataMark::Normal;
    std::size_t dataBytes = 256;
    std::vector<std::size_t> refuted = {};
};

struct CombineCase {
    const char* name;
    std::vector<Seen> seen;
    Expected expected;
};

class Combining : public testing::TestWithParam<Named<CombineCase>> {};

TEST_P(Combining, GivesTheBestEvidenceAndGoodOnlyWhereTheCrcHolds) {
    const CombineCase& c = GetParam();
    std::vector<SectorSighting> sightings;
    for (const Seen& seen : c.seen)
        sightings.push_back(Sighting(seen));
    const SectorEvidence evidence = CombineSightings(sightings);
    const Expected& expected = c.expected;
    EXPECT_EQ(evidence.verdict, expected.verdict);
    EXPECT_EQ(evidence.sightings, expected.sightings);
    EXPECT_EQ(evidence.mend.has_value(), expected.mendedBit.has_value());
    if (evidence.mend && expected.mendedBit) {
        EXPECT_EQ(evidence.mend->bit, *expected.mendedBit);
        EXPECT_EQ(evidence.mend->basis, expected.basis);
    }
    EXPECT_EQ(evidence.differingBits, expected.differingBits);
    EXPECT_EQ(evidence.mark, expected.mark);
    EXPECT_EQ(evidence.refuted, expected.refuted);
    ASSERT_EQ(evidence.data.size(), expected.dataBytes);
    if (evidence.Good()) {
        std::vector<std::uint8_t> field = evidence.data;
        field.insert(field.end(), {std::uint8_t(evidence.crc >> 8), std::uint8_t(evidence.crc)});
        EXPECT_EQ(FieldResidue(evidence.mark, field), 0);
        EXPECT_EQ(evidence.data, TrueData());
        EXPECT_EQ(evidence.crc, TrueCrc(evidence.mark));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Combining,
    testing::Values(
        CombineCase{
            "FirstCleanSightingWins", {{.flipped = {5}}, {}, {}}, {SectorVerdict::Clean, {1}}},
        CombineCase{
            "GarbageWhoseCrcHeldRefutedByReadsThatAgree",
            {{.garbage = 777},
             {.flipped = {10}, .margins = {{10, 20}}},
             {.flipped = {900}, .margins = {{900, 30}}}},
            {SectorVerdict::Combined, {1, 2}, std::nullopt, {}, 2, DataMark::Normal, 256, {0}}},
        CombineCase{"NextCleanReadTakenAfterARefutedOne",
                    {{.garbage = 777}, {}, {.flipped = {900}, .margins = {{900, 30}}}},
                    {SectorVerdict::Clean, {1}, std::nullopt, {}, 0, DataMark::Normal, 256, {0}}},
        CombineCase{"CleanReadStandsAgainstGarbageThatAgreesWithNothing",
                    {{}, {.flipped = WeakBits(0, 2048, 0)}, {.flipped = WeakBits(0, 2048, 1)}},
                    {SectorVerdict::Clean, {0}}},
        CombineCase{
            "VoteWeighsEachBitByItsMargin",
            // Each read is wrong once, less clearly than the other read is right.
            {{.flipped = {10}, .margins = {{10, 20}}}, {.flipped = {900}, .margins = {{900, 30}}}},
            {SectorVerdict::Combined, {0, 1}, std::nullopt, {}, 2}},
        CombineCase{"ClearReadOutweighsTwoUnclearOnes",
                    {{.flipped = {400}, .margins = {{400, 20}}},
                     {.flipped = {400, 1200}, .margins = {{400, 20}, {1200, 20}}},
                     {.margins = {{400, 100}}, .heldBytes = 200}},
                    {SectorVerdict::Combined, {0, 1, 2}, std::nullopt, {}, 2}},
        CombineCase{"OnATieMoreReadsWin",
                    {{.flipped = {7}, .margins = {{7, 100}}},
                     {.flipped = {300}, .margins = {{7, 50}, {300, 10}}},
                     {.flipped = {600}, .margins = {{7, 50}, {600, 10}}}},
                    {SectorVerdict::Combined, {0, 1, 2}, std::nullopt, {}, 3}},
        CombineCase{"LeastSureBitOfOneReadMended",
                    {{.flipped = {42}, .margins = {{42, 10}}}},
                    {SectorVerdict::Mended, {0}, 42, MendBasis::LeastSureBit}},
        CombineCase{
            "LeastSureBitOfTheVoteMended",
            {{.flipped = {42}, .margins = {{42, 30}}}, {.flipped = {42}, .margins = {{42, 20}}}},
            {SectorVerdict::Mended, {0, 1}, 42, MendBasis::LeastSureBit}},
        CombineCase{"StoredCrcBitMended",
                    {{.flipped = {2050}, .margins = {{2050, 12}}}},
                    {SectorVerdict::Mended, {0}, 2050, MendBasis::LeastSureBit}},
        CombineCase{"BitEveryReadSawWrongMended",
                    {{.flipped = {1000}}, {.flipped = {1000}}},
                    {SectorVerdict::Mended, {0, 1}, 1000, MendBasis::WrittenWrong}},
        CombineCase{"OneClearReadIsNoProofTheDiskHoldsTheBitWrong",
                    {{.flipped = {1000}}},
                    {SectorVerdict::Unreadable, {0}}},
        CombineCase{"AnotherBitAsUnsure",
                    // The wrong bit is the least sure, but another is as unsure.
                    {{.flipped = {42}, .margins = {{42, 10}, {1234, 10}}}},
                    {SectorVerdict::Unreadable, {0}}},
        CombineCase{"LeastSureBitNotUnsureEnough",
                    {{.flipped = {42}, .margins = {{42, 64}}}},
                    {SectorVerdict::Unreadable, {0}}},
        CombineCase{"TwoWrongBitsNeverMendedClear",
                    {{.flipped = {100, 1900}}, {.flipped = {100, 1900}}},
                    {SectorVerdict::Unreadable, {0, 1}}},
        CombineCase{"TwoWrongBitsNeverMendedUnsure",
                    {{.flipped = {100, 101}, .margins = {{100, 5}, {101, 6}}}},
                    {SectorVerdict::Unreadable, {0}}},
        CombineCase{"OneReadMendedWhereTheVoteIsWrongTwice",
                    // The second read is clearly wrong where the first is unsure, so the vote
                    // takes its bits; the first alone is one unsure bit off.
                    {{.flipped = {77}, .margins = {{77, 5}, {500, 60}, {501, 60}}},
                     {.flipped = {500, 501}, .margins = {{77, 128}}}},
                    {SectorVerdict::Mended, {0}, 77, MendBasis::LeastSureBit, 3}},
        CombineCase{"WeakBitsReadDifferentlyEachTime",
                    {{.flipped = WeakBits(800, 848, 0), .margins = Margins(800, 848, 40)},
                     {.flipped = WeakBits(800, 848, 1), .margins = Margins(800, 848, 40)},
                     {.flipped = WeakBits(800, 848, 2), .margins = Margins(800, 848, 40)}},
                    {SectorVerdict::Weak, {0, 1, 2}, std::nullopt, {}, 48}},
        CombineCase{"ReadAlikeWhereUnseenIsNoDifference",
                    {{.flipped = {800, 801}, .margins = Margins(800, 802, 0)},
                     {.flipped = {800, 801}, .margins = Margins(800, 802, 0)}},
                    {SectorVerdict::Unreadable, {0, 1}}},
        CombineCase{"ReadDifferentlyWhereUnseenIsWeak",
                    // Where the clock slipped over a weak spot in every read.
                    {{.flipped = {800, 801}, .margins = Margins(800, 802, 0)},
                     {.flipped = {800}, .margins = Margins(800, 802, 0)}},
                    {SectorVerdict::Weak, {0, 1}, std::nullopt, {}, 1}},
        CombineCase{"ACaptureEndingInsideTheFieldVotesOnWhatItHolds",
                    {{.flipped = {50}, .margins = {{50, 10}, {1500, 30}}, .heldBytes = 258},
                     {.flipped = {1500}, .margins = {{1500, 20}}, .heldBytes = 257},
                     {.heldBytes = 100}},
                    {SectorVerdict::Combined, {0, 1, 2}, std::nullopt, {}, 2}},
        CombineCase{
            "NoWholeSightingIsNeverGood",
            {{.heldBytes = 100}, {.heldBytes = 257}},
            {SectorVerdict::Unreadable, {0, 1}, std::nullopt, {}, 0, DataMark::Normal, 256}},
        CombineCase{"OnlyThePartsOfFieldsSeen",
                    {{.heldBytes = 100}},
                    {SectorVerdict::Unreadable, {0}, std::nullopt, {}, 0, DataMark::Normal, 100}},
        CombineCase{"TheMarkMostSightingsHave",
                    {{.flipped = {3}, .margins = {{3, 1}}},
                     {.flipped = {30}, .margins = {{30, 20}}, .mark = DataMark::Deleted},
                     {.flipped = {60}, .margins = {{60, 20}}, .mark = DataMark::Deleted}},
                    {SectorVerdict::Combined, {1, 2}, std::nullopt, {}, 2, DataMark::Deleted}},
        CombineCase{"NoDataField",
                    {{.mark = DataMark::None}, {.mark = DataMark::None}},
                    {SectorVerdict::NoData, {}, std::nullopt, {}, 0, DataMark::None, 0}}),
    RowName());

TEST(Combining, GathersTheSightingsOfOneSectorFromEveryCapture) {
    SectorSighting wanted = Sighting({});
    SectorSighting other = wanted;
    other.id.sector = 4;
    SectorSighting badId = wanted;
    badId.idCrcGood = false;
    MfmTrackReading first{{wanted, other, badId}, {}};
    MfmTrackReading second{{other, wanted}, {}};
    first.sectors[0].revolution = 0;
    second.sectors[1].revolution = 3;
    const std::vector<MfmTrackReading> readings{first, second};
    const std::vector<SectorSighting> gathered = SightingsOf(readings, kId);
    ASSERT_EQ(gathered.size(), 2u);
    EXPECT_EQ(gathered[0].revolution, 0);
    EXPECT_EQ(gathered[1].revolution, 3);
}

// The place of each single flipped bit in a data record: its syncs, mark, 256 bytes and CRC.
TEST(SingleBitError, FindsEveryBitOfADataRecord) {
    std::vector<std::uint8_t> field = TrueData();
    field.insert(field.end(), {std::uint8_t(TrueCrc(DataMark::Normal) >> 8),
                               std::uint8_t(TrueCrc(DataMark::Normal))});
    ASSERT_EQ(FieldResidue(DataMark::Normal, field), 0);
    EXPECT_EQ(SingleBitError(0, kBitsBeforeField + kBits), std::nullopt);
    for (std::size_t bit = 0; bit < kBits; ++bit) {
        FlipBit(field, bit);
        ASSERT_EQ(SingleBitError(FieldResidue(DataMark::Normal, field), kBitsBeforeField + kBits),
                  kBitsBeforeField + bit);
        FlipBit(field, bit);
    }
}

// The CRC's distance is 4 at this length: no two wrong bits leave the residue of one, so a
// field two bits wrong is never mended.
TEST(SingleBitError, NoTwoWrongBitsLookLikeOne) {
    std::vector<std::uint8_t> record = Record(DataMark::Normal, TrueData());
    const std::uint16_t crc = Crc16Ccitt(record);
    record.insert(record.end(), {std::uint8_t(crc >> 8), std::uint8_t(crc)});
    const std::size_t recordBits = record.size() * 8;
    // Each bit's residue alone; two bits leave the two residues added, the CRC being linear.
    std::vector<std::uint16_t> residues;
    for (std::size_t bit = 0; bit < recordBits; ++bit) {
        FlipBit(record, bit);
        residues.push_back(Crc16Ccitt(record));
        FlipBit(record, bit);
    }
    const std::set<std::uint16_t> single(residues.begin(), residues.end());
    ASSERT_EQ(single.size(), recordBits);
    ASSERT_FALSE(single.contains(0));
    for (std::size_t first = 0; first < recordBits; ++first)
        for (std::size_t second = first + 1; second < recordBits; ++second)
            ASSERT_FALSE(single.contains(std::uint16_t(residues[first] ^ residues[second])))
                << first << ", " << second;
    FlipBit(record, 5);
    FlipBit(record, 700);
    EXPECT_EQ(SingleBitError(Crc16Ccitt(record), recordBits), std::nullopt);
}

} // namespace
