// Degraded copies of the field's flux files and of our own 72 MHz tracks, several revolutions
// each, damaged differently in each revolution, and every sector's sightings combined: exactly
// which sectors come back clean, combined (from which sightings), mended (which bit), weak,
// unreadable or without data; every sector said good is the image's, and we recover at least
// every sector the field's way (the first sighting whose CRC holds) does.
#include "field_flux.h"
#include "first_clean_sighting.h"
#include "mfm_decoder.h"
#include "mfm_encoder.h"
#include "sector_combiner.h"
#include "verdict_printer.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

using namespace std::chrono_literals;

// A track of the image as our encoder writes it at a board's 72 MHz in FORMAT's layout.
TrackFlux Ours72MHz(int track) {
    constexpr int kInterleaved[16] = {1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 8, 16};
    std::vector<MfmSectorRecord> records;
    for (int sector : kInterleaved)
        records.push_back({TrdosId(track, sector), DataMark::Normal, ImageSector(track, sector)});
    const MfmTrackLayout layout{.gapAfterIndex = 10, .gapAfterId = 22, .gapAfterData = 60};
    return std::get<TrackFlux>(EncodeMfm(records, layout, {kDataRate, 200ms, 72'000'000}));
}

// Damage to a capture, placed by where the undamaged capture's records lie.
using Damage = std::function<TrackFlux(const TrackFlux&, const MfmTrackReading& clean)>;

Damage Weak(int revolution, int sector, std::size_t first, std::size_t bytes, std::uint64_t seed) {
    return [=](const TrackFlux& flux, const MfmTrackReading& clean) {
        return WithWeakBytes(flux, DataFieldOf(Sighting(clean, revolution, sector), flux), first,
                             bytes, seed);
    };
}

Damage Flipped(int revolution, int sector, std::vector<std::size_t> bits) {
    return [=](const TrackFlux& flux, const MfmTrackReading& clean) {
        const SectorSighting& field = Sighting(clean, revolution, sector);
        return WithDataBitsFlipped(flux, DataFieldOf(field, flux), field.data, field.recordedCrc,
                                   kDataMark, bits);
    };
}

Damage Moved(int revolution, int sector, std::size_t bit, double cells) {
    return [=](const TrackFlux& flux, const MfmTrackReading& clean) {
        return WithTransitionMoved(flux, DataFieldOf(Sighting(clean, revolution, sector), flux),
                                   bit, cells);
    };
}

Damage NoDataMark(int revolution, int sector) {
    return [=](const TrackFlux& flux, const MfmTrackReading& clean) {
        return WithoutSync(flux, DataFieldOf(Sighting(clean, revolution, sector), flux));
    };
}

// Jitter in ticks of the capture's clock, so alike at 40 and 72 MHz: `cells` of a cell.
Damage Jitter(double cells, std::uint64_t seed) {
    return [=](const TrackFlux& flux, const MfmTrackReading&) {
        return Jittered(flux, cells * double(flux.ticksPerSecond) / (2.0 * kDataRate), seed);
    };
}

// Last among a capture's damages: it moves every record.
Damage Speed(double slower, double wander) {
    return [=](const TrackFlux& flux, const MfmTrackReading&) {
        return AtSpeed(flux, slower, wander);
    };
}

struct Capture {
    std::function<TrackFlux()> revolutions;
    std::vector<Damage> damages;
};

Capture Greaseweazle(int track, int revolutions, std::vector<Damage> damages = {}) {
    return {[=] { return Repeated(FieldTrack(kGreaseweazleFile, track), revolutions / 2); },
            std::move(damages)};
}

Capture FluxEngine(int track, int revolutions, std::vector<Damage> damages = {}) {
    return {[=] { return Repeated(FieldTrack(kFluxEngineFile, track), revolutions); },
            std::move(damages)};
}

Capture Ours(int track, int revolutions, std::vector<Damage> damages = {}) {
    return {[=] { return Repeated(Ours72MHz(track), revolutions); }, std::move(damages)};
}

// What a sector comes to; one not listed is clean from its first sighting.
struct Outcome {
    int sector;
    SectorVerdict verdict;
    std::vector<std::size_t> sightings;
    std::optional<std::size_t> mendedBit = std::nullopt;
    MendBasis basis = MendBasis::LeastSureBit;
    // Not good: the bytes given are the image's but for these (the damaged ones).
    std::size_t firstWrongByte = 0;
    std::size_t wrongBytes = 256;
};

struct WornCase {
    const char* name;
    int track;
    std::vector<Capture> captures;
    std::vector<Outcome> outcomes;
    friend void PrintTo(const WornCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<MfmTrackReading> Readings(const std::vector<Capture>& captures) {
    std::vector<MfmTrackReading> readings;
    for (const Capture& capture : captures) {
        TrackFlux flux = capture.revolutions();
        const MfmTrackReading clean = DecodeMfm(flux, kDataRate);
        for (const Damage& damage : capture.damages)
            flux = damage(flux, clean);
        readings.push_back(DecodeMfm(flux, kDataRate));
    }
    return readings;
}

Outcome Expected(const WornCase& c, int sector) {
    for (const Outcome& outcome : c.outcomes)
        if (outcome.sector == sector)
            return outcome;
    return {sector, SectorVerdict::Clean, {0}};
}

class WornFlux : public testing::TestWithParam<WornCase> {};

TEST_P(WornFlux, EachSectorComesBackFromItsBestEvidence) {
    const WornCase& c = GetParam();
    const std::vector<MfmTrackReading> readings = Readings(c.captures);
    for (int sector = 1; sector <= 16; ++sector) {
        SCOPED_TRACE(testing::Message() << "sector " << sector);
        const std::vector<SectorSighting> sightings =
            SightingsOf(readings, TrdosId(c.track, sector));
        const SectorEvidence evidence = CombineSightings(sightings);
        const Outcome expected = Expected(c, sector);
        EXPECT_EQ(evidence.verdict, expected.verdict);
        EXPECT_EQ(evidence.sightings, expected.sightings);
        EXPECT_EQ(evidence.mend ? std::optional(evidence.mend->bit) : std::nullopt,
                  expected.mendedBit);
        if (evidence.mend) {
            EXPECT_EQ(evidence.mend->basis, expected.basis);
        }
        const std::vector<std::uint8_t> image = ImageSector(c.track, sector);
        if (evidence.Good()) {
            EXPECT_EQ(evidence.data, image) << "a wrong sector said good";
        } else if (evidence.verdict != SectorVerdict::NoData) {
            ASSERT_EQ(evidence.data.size(), 256u);
            for (std::size_t byte = 0; byte < 256; ++byte) {
                if (byte < expected.firstWrongByte ||
                    byte >= expected.firstWrongByte + expected.wrongBytes) {
                    EXPECT_EQ(evidence.data[byte], image[byte]) << "byte " << byte;
                }
            }
        }
        if (FirstCleanSighting(sightings)) {
            EXPECT_TRUE(evidence.Good()) << "the field's way recovers it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WornFlux,
    testing::Values(
        WornCase{"Undamaged", 37, {Greaseweazle(37, 2)}, {}},
        WornCase{"JitterOfATenthOfACell", 37, {Greaseweazle(37, 4, {Jitter(0.1, 1)})}, {}},
        WornCase{"SlowDriftAndJitter",
                 121,
                 {FluxEngine(121, 3, {Jitter(0.08, 2), Speed(0.03, 0.02)})},
                 {}},
        WornCase{"WeakSpotInOneRevolution",
                 37,
                 {Greaseweazle(37, 2, {Weak(0, 5, 100, 20, 3)})},
                 {{5, SectorVerdict::Clean, {1}}}},
        WornCase{"WeakSpotsElsewhereInEachOfTwoRevolutions",
                 37,
                 // Each read sees the other's weak bytes clearly; where both see a bit equally
                 // clearly and differ, the vote is a toss-up, mended through the CRC.
                 {Greaseweazle(37, 2, {Weak(0, 7, 30, 12, 4), Weak(1, 7, 150, 12, 5)})},
                 {{7, SectorVerdict::Mended, {0, 1}, 240}}},
        WornCase{
            "WeakSpotsElsewhereInEachOfThreeRevolutions",
            50,
            {Ours(50, 3, {Weak(0, 9, 20, 16, 6), Weak(1, 9, 120, 16, 7), Weak(2, 9, 220, 16, 8)})},
            {{9, SectorVerdict::Combined, {0, 1, 2}}}},
        WornCase{"OneBitFlippedInEveryRevolution",
                 37,
                 {Greaseweazle(37, 2, {Flipped(0, 9, {1000}), Flipped(1, 9, {1000})})},
                 {{9, SectorVerdict::Mended, {0, 1}, 1000, MendBasis::WrittenWrong}}},
        WornCase{"OneBitFlippedInTheOnlyRevolution",
                 80,
                 {FluxEngine(80, 1, {Flipped(0, 16, {7})})},
                 {{16, SectorVerdict::Unreadable, {0}, std::nullopt, {}, 0, 1}}},
        WornCase{"TwoBitsFlippedInEveryRevolution",
                 37,
                 {Greaseweazle(37, 2, {Flipped(0, 2, {7, 2047}), Flipped(1, 2, {7, 2047})})},
                 {{2, SectorVerdict::Unreadable, {0, 1}}}},
        WornCase{"OneTransitionMovedInTheOnlyRevolution",
                 30,
                 // Bit 601 is a 1: its transition 0.6 cells late reads as the next bit's clock.
                 {FluxEngine(30, 1, {Moved(0, 4, 601, 0.6)})},
                 {{4, SectorVerdict::Mended, {0}, 601}}},
        WornCase{"WeakSpotReadDifferentlyEachTime",
                 60,
                 {Ours(60, 4,
                       {Weak(0, 12, 100, 20, 9), Weak(1, 12, 100, 20, 10), Weak(2, 12, 100, 20, 11),
                        Weak(3, 12, 100, 20, 12)})},
                 {{12, SectorVerdict::Weak, {0, 1, 2, 3}, std::nullopt, {}, 100, 20}}},
        WornCase{"DataMarkMissingInOneRevolution",
                 37,
                 {Greaseweazle(37, 2, {NoDataMark(0, 3)})},
                 {{3, SectorVerdict::Clean, {1}}}},
        WornCase{"DataMarkMissingInEveryRevolution",
                 37,
                 {Greaseweazle(37, 2, {NoDataMark(0, 3), NoDataMark(1, 3)})},
                 {{3, SectorVerdict::NoData, {}}}},
        WornCase{"DifferentDamageInEachRevolution",
                 100,
                 {Greaseweazle(100, 4,
                               {Weak(0, 12, 100, 20, 13), Flipped(1, 12, {100}),
                                Weak(2, 12, 30, 8, 14), Moved(3, 12, 1500, 0.6)})},
                 {{12, SectorVerdict::Combined, {0, 1, 2, 3}}}},
        WornCase{"TwoCapturesAtTwoClocksCombined",
                 90,
                 {Greaseweazle(90, 2, {Weak(0, 6, 40, 16, 15), Weak(1, 6, 40, 16, 16)}),
                  Ours(90, 2, {Weak(0, 6, 180, 16, 17), Weak(1, 6, 180, 16, 18)})},
                 {{6, SectorVerdict::Combined, {0, 1, 2, 3}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Jitter of growing strength over every sixteenth track of the FluxEngine file, read for 1, 2
// and 4 revolutions: the sectors the field's way recovers and those we recover, by how. Ours
// are never fewer, and none is wrong. (worn_flux_bench does every track of many more copies.)
TEST(WornFlux, JitterCostsFewerSectorsCombinedThanTheFieldsWay) {
    std::printf("jitter (cell)  revs  field's way  ours: clean combined mended\n");
    for (double sigma : {0.11, 0.125, 0.14})
        for (int revolutions : {1, 2, 4}) {
            int field = 0;
            int counts[6] = {};
            for (int track = 0; track < 160; track += 16) {
                const std::vector<MfmTrackReading> readings = Readings({FluxEngine(
                    track, revolutions, {Jitter(sigma, std::uint64_t(track + revolutions))})});
                for (int sector = 1; sector <= 16; ++sector) {
                    const auto sightings = SightingsOf(readings, TrdosId(track, sector));
                    const SectorEvidence evidence = CombineSightings(sightings);
                    field += FirstCleanSighting(sightings) ? 1 : 0;
                    ++counts[int(evidence.verdict)];
                    if (evidence.Good()) {
                        ASSERT_EQ(evidence.data, ImageSector(track, sector))
                            << "track " << track << " sector " << sector;
                    }
                }
            }
            const int ours = counts[0] + counts[1] + counts[2];
            std::printf("%10.3f  %5d  %11d  %4d: %5d %8d %6d\n", sigma, revolutions, field, ours,
                        counts[0], counts[1], counts[2]);
            EXPECT_GE(ours, field) << sigma << ", " << revolutions;
        }
}

} // namespace
