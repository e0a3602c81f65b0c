// Where a weak spot or a dropout inside a data field makes the clock lose count of its cells, the
// bits after it are read where the timing puts them: every bit seen outside the damage is the
// image's, and the stretch where the clock slipped is unseen (margin 0), not misread.
#include "clock_recovery.h"
#include "clock_slips.h"
#include "field_flux.h"
#include "mfm_decoder.h"
#include "mfm_encoder.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace std::chrono_literals;

// Track 37 of the image as our encoder writes it at a board's 72 MHz, FORMAT's gaps.
TrackFlux Encoded72MHz() {
    // Builds the 16 sectors of track 37 from the image itself, so the test compares the decode
    // against the same bytes the encoder was given.
    std::vector<MfmSectorRecord> records;
    for (int sector = 1; sector <= 16; ++sector)
        records.push_back({TrdosId(37, sector), DataMark::Normal, ImageSector(37, sector)});
    const MfmTrackLayout layout{.gapAfterIndex = 10, .gapAfterId = 22, .gapAfterData = 60};
    // EncodeMfm returns a variant, and std::get throws unless it holds a TrackFlux, so a failed
    // encode stops the test. The 72'000'000 is the tick rate and 200ms the revolution, matching
    // the 40'000'000 ticks the decoder tests use for 200 ms.
    return std::get<TrackFlux>(EncodeMfm(records, layout, {kDataRate, 200ms, 72'000'000}));
}

using Damage = std::function<TrackFlux(const TrackFlux&, RecordCells field)>;

// One row of the table. firstByte and bytes must equal the numbers the row's damage lambda passes
// on, because the test skips exactly those bytes when comparing bits.
struct SlipCase {
    const char* name;
    bool encoded; // our 72 MHz track, else the Greaseweazle file's
    int sector;
    std::size_t firstByte; // the damaged bytes, from the first data byte
    std::size_t bytes;
    Damage damage;
    std::size_t mostUnseen; // bits outside the damage with margin 0: where the clock relocked
    std::size_t slips;      // on the whole track: the clock slips over the damage, or not
    friend void PrintTo(const SlipCase& c, std::ostream* os) { *os << c.name; }
};

class SlippedField : public testing::TestWithParam<SlipCase> {};

// The undamaged decode locates the sector's data field. The damage is written there, the damaged
// flux is decoded again, and every bit outside the damage is either matched to the image or
// counted as unseen.
TEST_P(SlippedField, EveryBitSeenOutsideTheDamageIsTheImages) {
    const SlipCase& c = GetParam();
    const TrackFlux flux = c.encoded ? Encoded72MHz() : FieldTrack(kGreaseweazleFile, 37);
    const MfmTrackReading cleanReading = DecodeMfm(flux, kDataRate);
    // Revolution 0 of the clean reading gives the sector's data field position. The damage is
    // aimed at it, and the damaged decode is later looked up at the same revolution and sector.
    const SectorSighting& clean = Sighting(cleanReading, 0, c.sector);
    const TrackFlux damaged = c.damage(flux, DataFieldOf(clean, flux));
    const MfmTrackReading reading = DecodeMfm(damaged, kDataRate);
    const SectorSighting& sighting = Sighting(reading, 0, c.sector);
    // However much of the field is damaged, the sighting must still span all 256 bytes. It carries
    // one margin per bit for the data plus its two CRC bytes, which is 258 × 8.
    ASSERT_EQ(sighting.data.size(), 256u);
    ASSERT_EQ(sighting.bitMargins.size(), 258u * 8);
    // Only the row with no damaged bytes may keep a good data CRC. Every damaged row, even one of
    // 2 bytes, must fail it.
    EXPECT_EQ(sighting.dataCrcGood, c.bytes == 0);
    const std::vector<std::uint8_t> image = ImageSector(37, c.sector);
    std::size_t unseen = 0;
    // Walks the 2048 data bits, skipping the damaged span. For WeakSpotOf20Bytes at byte 100 that
    // span is bits 800 to 959. A bit with margin 0 is counted rather than compared.
    for (std::size_t bit = 0; bit < 256 * 8; ++bit) {
        if (bit >= c.firstByte * 8 && bit < (c.firstByte + c.bytes) * 8)
            continue;
        if (sighting.bitMargins[bit] == 0) {
            ++unseen;
            continue;
        }
        // Bits run most significant first within each byte. Bit 1000, for example, is byte 125
        // shifted right by 7.
        const bool read = (sighting.data[bit / 8] >> (7 - bit % 8) & 1) != 0;
        const bool held = (image[bit / 8] >> (7 - bit % 8) & 1) != 0;
        ASSERT_EQ(read, held) << "bit " << bit;
    }
    // Unseen bits outside the damage are allowed up to mostUnseen while the clock relocks. A limit
    // of 16 is two bytes' worth and 96 is twelve.
    EXPECT_LE(unseen, c.mostUnseen);
    // Cells are recovered over the whole damaged track, so a slip anywhere on it counts. Jitter
    // alone and the 2-byte weak spot must give none, and the longer damage exactly one.
    const MfmCells cells = RecoverCells(damaged, kDataRate);
    EXPECT_EQ(FindClockSlips(cells, 0, cells.bits.size()).size(), c.slips);
}

// Each row passes its own seed, so every weak spot gets different random flux.
TrackFlux Weak(const TrackFlux& flux, RecordCells field, std::size_t first, std::size_t bytes,
               std::uint64_t seed) {
    return WithWeakBytes(flux, field, first, bytes, seed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlippedField,
    testing::Values(
        SlipCase{"JitterAloneSlipsNothing", false, 5, 0, 0,
                 [](const TrackFlux& f, RecordCells) { return Jittered(f, 8, 11); }, 0, 0},
        SlipCase{"WeakSpotOf2Bytes", false, 5, 100, 2,
                 [](const TrackFlux& f, RecordCells r) { return Weak(f, r, 100, 2, 1); }, 16, 0},
        SlipCase{"WeakSpotOf4Bytes", false, 5, 100, 4,
                 [](const TrackFlux& f, RecordCells r) { return Weak(f, r, 100, 4, 2); }, 16, 1},
        SlipCase{"WeakSpotOf20Bytes", false, 6, 100, 20,
                 [](const TrackFlux& f, RecordCells r) { return Weak(f, r, 100, 20, 3); }, 96, 1},
        SlipCase{"WeakSpotOf60Bytes", false, 7, 100, 60,
                 [](const TrackFlux& f, RecordCells r) { return Weak(f, r, 100, 60, 4); }, 96, 1},
        SlipCase{"WeakSpotAtTheStart", false, 8, 1, 10,
                 [](const TrackFlux& f, RecordCells r) { return Weak(f, r, 1, 10, 5); }, 96, 1},
        SlipCase{"WeakSpotInTheLastBytes", false, 9, 246, 8,
                 [](const TrackFlux& f, RecordCells r) { return Weak(f, r, 246, 8, 6); }, 96, 1},
        SlipCase{"DropoutOf12Bytes", false, 10, 50, 12,
                 [](const TrackFlux& f, RecordCells r) { return WithDropout(f, r, 50, 12); }, 96,
                 1},
        SlipCase{"WeakSpotWithJitterAndADriveOffSpeed", false, 11, 120, 20,
                 [](const TrackFlux& f, RecordCells r) {
                     // Order matters: the weak spot is written into the clean flux first. AtSpeed
                     // (2% offset, 2% wander) then stretches the whole track including the damage,
                     // and jitter of sigma 6 ticks goes on last.
                     return Jittered(AtSpeed(Weak(f, r, 120, 20, 7), 0.02, 0.02), 6, 8);
                 },
                 96, 1},
        SlipCase{"WeakSpotOnA72MHzTrack", true, 12, 100, 20,
                 [](const TrackFlux& f, RecordCells r) { return Weak(f, r, 100, 20, 9); }, 96, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk cell number, the slips recovered before it, and the expected counted cell. inSlip says
// whether the cell falls within a slip's stretch.
struct CountedCase {
    const char* name;
    std::vector<ClockSlip> slips;
    std::size_t diskCell;
    CountedCell expected;
    friend void PrintTo(const CountedCase& c, std::ostream* os) { *os << c.name; }
};

class CellsAsCounted : public testing::TestWithParam<CountedCase> {};

TEST_P(CellsAsCounted, AreTheDisksCellsMovedByTheSlipsBeforeThem) {
    const CountedCell counted = CellAsCounted(GetParam().slips, GetParam().diskCell);
    EXPECT_EQ(counted.cell, GetParam().expected.cell);
    EXPECT_EQ(counted.inSlip, GetParam().expected.inSlip);
}

// By these rows, disk cells 100 to 112 lie in the slip and map to counted cells up to 109. From
// disk cell 113 on, every cell is counted 3 lower, so 113 becomes 110.
const std::vector<ClockSlip> kLost3{{100, 110, 3}};
// A negative third value means the clock counted extra cells. Disk cell 107 is still in the
// stretch at 107, while 108 is already counted as 110, 2 higher.
const std::vector<ClockSlip> kCountedTwoMore{{100, 110, -2}};
// Shifts accumulate: -3 between the slips (150 becomes 147). The second slip gives one back, so
// after both the shift is -2 (300 becomes 298). Disk 203 lands in the second stretch at counted
// 200.
const std::vector<ClockSlip> kTwoSlips{{100, 110, 3}, {200, 204, -1}};

INSTANTIATE_TEST_SUITE_P(
    Table, CellsAsCounted,
    testing::Values(CountedCase{"NoSlip", {}, 1234, {1234, false}},
                    CountedCase{"BeforeASlip", kLost3, 99, {99, false}},
                    CountedCase{"InTheStretch", kLost3, 104, {104, true}},
                    CountedCase{"InTheCellsTheClockLost", kLost3, 112, {109, true}},
                    CountedCase{"AfterCellsLost", kLost3, 113, {110, false}},
                    CountedCase{"InAStretchCountedLonger", kCountedTwoMore, 107, {107, true}},
                    CountedCase{"AfterCellsCountedTwice", kCountedTwoMore, 108, {110, false}},
                    CountedCase{"BetweenTwoSlips", kTwoSlips, 150, {147, false}},
                    CountedCase{"InTheSecondStretch", kTwoSlips, 203, {200, true}},
                    CountedCase{"AfterBoth", kTwoSlips, 300, {298, false}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
