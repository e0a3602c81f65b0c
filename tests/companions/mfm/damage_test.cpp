// Degraded copies of the field's flux files, decoded: for each kind of damage exactly which
// sightings read good (the image's bytes), which fail and how, and never a wrong sector with a
// good CRC.
#include "field_flux.h"
#include "flux_damage.h"
#include "mfm_decoder.h"
#include "named_rows.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// With 16 cells per byte, a byte is 1280 ticks.
constexpr double kCellTicks = 80; // 2 us at 40 MHz

// The order here must match the names array in operator<<, which indexes by the enum's value.
enum class Outcome { Good, IdCrcBad, NoData, DataCrcBad };

std::ostream& operator<<(std::ostream& os, Outcome outcome) {
    const char* names[] = {"good", "ID CRC bad", "no data", "data CRC bad"};
    return os << names[int(outcome)];
}

// One decoded sighting. The defaulted == lets whole vectors be compared in one EXPECT_EQ, and
// operator<< prints them when they differ.
struct Seen {
    int revolution;
    int sector;
    Outcome outcome;
    bool operator==(const Seen&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Seen& seen) {
        return os << "(rev " << seen.revolution << ", sector " << seen.sector << ": "
                  << seen.outcome << ")";
    }
};

// What came back, sighting by sighting; a sighting whose CRCs both hold must be the image's.
std::vector<Seen> Outcomes(const MfmTrackReading& reading, int track) {
    std::vector<Seen> seen;
    for (const SectorSighting& sector : reading.sectors) {
        // A bad ID CRC takes precedence over everything, then a missing data mark, then a bad data
        // CRC, so each sighting gets exactly one outcome.
        const Outcome outcome = !sector.idCrcGood                   ? Outcome::IdCrcBad
                                : sector.dataMark == DataMark::None ? Outcome::NoData
                                : !sector.dataCrcGood               ? Outcome::DataCrcBad
                                                                    : Outcome::Good;
        if (outcome == Outcome::Good) {
            // A good sighting must carry cylinder track / 2, head 0 and size code 1; for track 37
            // that is cylinder 18.
            EXPECT_EQ(sector.id, (MfmSectorId{std::uint8_t(track / 2), 0, sector.id.sector, 1}));
            EXPECT_TRUE(sector.id.sector >= 1 && sector.id.sector <= 16);
            EXPECT_EQ(sector.data, ImageSector(track, sector.id.sector))
                << "a wrong sector with good CRCs: track " << track << " sector "
                << int(sector.id.sector);
        }
        // Every sighting is kept in decode order, so the comparison also checks how many there are
        // and their order.
        seen.push_back({sector.revolution, sector.id.sector, outcome});
    }
    return seen;
}

// Every sector of every revolution good in the order 1..16, but for the ones given.
std::vector<Seen> AllGoodBut(int revolutions, const std::vector<Seen>& bad) {
    std::vector<Seen> seen;
    for (int revolution = 0; revolution < revolutions; ++revolution)
        for (int sector = 1; sector <= 16; ++sector) {
            const auto damaged = std::find_if(bad.begin(), bad.end(), [&](const Seen& s) {
                return s.revolution == revolution && s.sector == sector;
            });
            seen.push_back(damaged != bad.end() ? *damaged
                                                : Seen{revolution, sector, Outcome::Good});
        }
    return seen;
}

// Starts at the clean sighting's data field, counted in nominal 80-tick cells.
RecordCells DataField(const MfmTrackReading& clean, int revolution, int sector) {
    return {Sighting(clean, revolution, sector).dataTicks, kCellTicks};
}

// 20 bytes of random flux from the data field's 100th byte on.
TrackFlux WeakData(const TrackFlux& flux, const MfmTrackReading& clean, int revolution, int sector,
                   std::uint64_t seed) {
    // 64 cells skip the three syncs and the mark (4 bytes of 16 cells each), then 100 bytes of 16
    // cells follow. That is 1664 cells, or 133120 ticks past dataTicks.
    const std::uint64_t start =
        Sighting(clean, revolution, sector).dataTicks + std::uint64_t((64 + 16 * 100) * kCellTicks);
    // Ends 20 bytes later: 320 cells, 25600 ticks.
    return WithWeakSpot(flux, start, start + std::uint64_t(16 * 20 * kCellTicks), 60, 360, seed);
}

TrackFlux Flipped(const TrackFlux& flux, const MfmTrackReading& clean, int revolution, int sector,
                  const std::vector<std::size_t>& bits) {
    const SectorSighting& field = Sighting(clean, revolution, sector);
    // Rewrites the clean field's bytes with the listed bits flipped, keeping the clean recorded
    // CRC and data mark 0xFB. The CRC therefore no longer matches.
    return WithDataBitsFlipped(flux, {field.dataTicks, kCellTicks}, field.data, field.recordedCrc,
                               0xFB, bits);
}

using Damage = std::function<TrackFlux(const TrackFlux&, const MfmTrackReading& clean)>;

// bad lists only the sightings that are not good. The damage receives the clean decode so it can
// aim at a sighting's ticks.
struct DamageCase {
    const char* name;
    const char* file;
    int track;
    int revolutions;
    Damage damage;
    std::vector<Seen> bad;
};

class DamagedFixture : public testing::TestWithParam<Named<DamageCase>> {};

TEST_P(DamagedFixture, ReadsExactlyWhatTheDamageLeft) {
    const DamageCase& c = GetParam();
    const TrackFlux& flux = FieldTrack(c.file, c.track);
    // Decoding the undamaged flux first gives the positions each damage lambda aims at.
    const MfmTrackReading clean = DecodeMfm(flux, kDataRate);
    const MfmTrackReading damaged = DecodeMfm(c.damage(flux, clean), kDataRate);
    EXPECT_EQ(Outcomes(damaged, c.track), AllGoodBut(c.revolutions, c.bad));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFixture,
    testing::Values(
        DamageCase{"Undamaged",
                   kGreaseweazleFile,
                   37,
                   2,
                   [](const TrackFlux& f, auto&) { return f; },
                   {}},
        DamageCase{"JitterOf175ns",
                   kGreaseweazleFile,
                   37,
                   2,
                   [](const TrackFlux& f, auto&) { return Jittered(f, 7, 1); },
                   {}},
        DamageCase{"JitterOf175nsOnFluxEnginesOneCellIntervals",
                   kFluxEngineFile,
                   0,
                   1,
                   [](const TrackFlux& f, auto&) { return Jittered(f, 7, 2); },
                   {}},
        DamageCase{"Drive4PercentSlow",
                   kGreaseweazleFile,
                   37,
                   2,
                   [](const TrackFlux& f, auto&) { return AtSpeed(f, 0.04, 0); },
                   {}},
        DamageCase{"Drive4PercentFast",
                   kGreaseweazleFile,
                   37,
                   2,
                   [](const TrackFlux& f, auto&) { return AtSpeed(f, -0.04, 0); },
                   {}},
        DamageCase{"Drive7PercentFastWithJitter",
                   kGreaseweazleFile,
                   37,
                   2,
                   [](const TrackFlux& f, auto&) { return Jittered(AtSpeed(f, -0.07, 0), 5, 6); },
                   {}},
        DamageCase{"SpeedWandering3PercentOverARevolution",
                   kGreaseweazleFile,
                   37,
                   2,
                   [](const TrackFlux& f, auto&) { return AtSpeed(f, 0, 0.03); },
                   {}},
        DamageCase{"SlowWanderingAndJitter",
                   kFluxEngineFile,
                   121,
                   1,
                   [](const TrackFlux& f, auto&) { return Jittered(AtSpeed(f, 0.02, 0.03), 8, 3); },
                   {}},
        DamageCase{"WeakSpotInOneDataField",
                   kGreaseweazleFile,
                   37,
                   2,
                   [](const TrackFlux& f, const MfmTrackReading& clean) {
                       // Only revolution 0's copy of sector 5 is hit; revolution 1's must still
                       // read good.
                       return WeakData(f, clean, 0, 5, 4);
                   },
                   {{0, 5, Outcome::DataCrcBad}}},
        DamageCase{"OneBitFlipped",
                   kGreaseweazleFile,
                   37,
                   2,
                   [](const TrackFlux& f, const MfmTrackReading& clean) {
                       // Bit 1000 is the top bit of byte 125 of revolution 1's sector 9.
                       return Flipped(f, clean, 1, 9, {1000});
                   },
                   {{1, 9, Outcome::DataCrcBad}}},
        DamageCase{"TwoBitsFlipped",
                   kFluxEngineFile,
                   80,
                   1,
                   [](const TrackFlux& f, const MfmTrackReading& clean) {
                       // Bits 7 and 2047 are the lowest bits of the first and last data bytes.
                       return Flipped(f, clean, 0, 16, {7, 2047});
                   },
                   {{0, 16, Outcome::DataCrcBad}}},
        DamageCase{"DataMarkMissing",
                   kGreaseweazleFile,
                   37,
                   2,
                   [](const TrackFlux& f, const MfmTrackReading& clean) {
                       // Removing the data field's sync leaves the ID readable but no data mark
                       // found, so the sighting reads as no data.
                       return WithoutSync(f, DataField(clean, 0, 3));
                   },
                   {{0, 3, Outcome::NoData}}},
        DamageCase{"OtherDamageInEachRevolution",
                   kGreaseweazleFile,
                   100,
                   2,
                   [](const TrackFlux& f, const MfmTrackReading& clean) {
                       // Each damage applies to the result of the previous one, but every position
                       // comes from the clean decode.
                       TrackFlux damaged = WeakData(f, clean, 0, 12, 5);
                       damaged = Flipped(damaged, clean, 1, 12, {100});
                       damaged = WithoutSync(damaged, DataField(clean, 0, 7));
                       return Flipped(damaged, clean, 1, 1, {5, 6});
                   },
                   {{0, 12, Outcome::DataCrcBad},
                    {1, 12, Outcome::DataCrcBad},
                    {0, 7, Outcome::NoData},
                    {1, 1, Outcome::DataCrcBad}}}),
    RowName());

// Jitter of growing strength over every eighth track of the Greaseweazle file, both
// revolutions: up to 200 ns (a tenth of a cell) every sector reads; past it sectors fail, and
// none ever reads wrong with good CRCs.
TEST(DamagedFixture, JitterCostsSectorsOnlyPastATenthOfACell) {
    // The table is printed for reading; only the rows up to sigma 8 are asserted.
    std::printf("jitter (sigma)   sectors good\n");
    for (double sigma : {4.0, 6.0, 8.0, 9.0, 10.0, 11.0, 12.0}) {
        int good = 0;
        int seen = 0;
        // 20 tracks, two revolutions each and 16 sectors make the 640 sectors. Each track gets its
        // own seed, track + 1.
        for (int track = 0; track < 160; track += 8) {
            const TrackFlux flux =
                Jittered(FieldTrack(kGreaseweazleFile, track), sigma, std::uint64_t(track + 1));
            for (const Seen& sighting : Outcomes(DecodeMfm(flux, kDataRate), track)) {
                good += sighting.outcome == Outcome::Good ? 1 : 0;
                ++seen;
            }
        }
        // A tick is 25 ns at 40 MHz and a cell is 80 ticks. Sigma 8, for example, prints as 200 ns
        // and 0.100 cell.
        std::printf("%5.0f ns %4.3f cell  %3d of 640 (%d sightings)\n", sigma * 25,
                    sigma / kCellTicks, good, seen);
        if (sigma <= 8) {
            EXPECT_EQ(good, 640) << sigma;
        }
    }
}

// The flipped bits come back as flipped: the rest of the field and the recorded CRC as they were.
TEST(DamagedFixture, FlippedBitsAreTheOnlyBitsThatDiffer) {
    const TrackFlux& flux = FieldTrack(kGreaseweazleFile, 42);
    const MfmTrackReading clean = DecodeMfm(flux, kDataRate);
    // Flips bit 0 and bit 2047 of revolution 0's sector 4 on track 42.
    const MfmTrackReading damaged = DecodeMfm(Flipped(flux, clean, 0, 4, {0, 2047}), kDataRate);
    const SectorSighting& before = Sighting(clean, 0, 4);
    const SectorSighting& after = Sighting(damaged, 0, 4);
    EXPECT_FALSE(after.dataCrcGood);
    EXPECT_EQ(after.recordedCrc, before.recordedCrc);
    std::vector<std::uint8_t> expected = before.data;
    // Bit 0 is the top bit of the first byte, and bit 2047 the lowest bit of the last.
    expected.front() ^= 0x80;
    expected.back() ^= 0x01;
    EXPECT_EQ(after.data, expected);
}

} // namespace
