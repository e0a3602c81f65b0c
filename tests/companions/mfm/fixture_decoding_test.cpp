// The flux files the field's own tools made of one random TR-DOS disk, decoded: every sector of
// every revolution gives the image's bytes.
#include "field_flux.h"
#include "mfm_decoder.h"
#include "named_rows.h"

#include <gtest/gtest.h>

namespace {

// Each row names one flux file, says how many revolutions each of its tracks holds, and says
// whether its writer put an index mark in every revolution.
struct Fixture {
    const char* name;
    const char* file;
    int revolutions;
    bool indexMark;
};

class FixtureDecoding : public testing::TestWithParam<Named<Fixture>> {};

TEST_P(FixtureDecoding, EverySectorOfEveryRevolutionIsTheImagesBytes) {
    const Fixture& fixture = GetParam();
    for (int track = 0; track < 160; ++track) {
        const MfmTrackReading reading = DecodeMfm(FieldTrack(fixture.file, track), kDataRate);
        // Every revolution must give all 16 sectors, so a track of a two-revolution file yields 32
        // sightings.
        ASSERT_EQ(reading.sectors.size(), std::size_t(16 * fixture.revolutions)) << track;
        for (std::size_t at = 0; at < reading.sectors.size(); ++at) {
            const SectorSighting& sector = reading.sectors[at];
            // Sightings run revolution by revolution, so sighting 17 of a two-revolution track is
            // sector 2 of revolution 1.
            const int number = int(at % 16) + 1; // 1:1, from the index
            ASSERT_EQ(sector.id, TrdosId(track, number)) << track << ": " << at;
            ASSERT_TRUE(sector.idCrcGood) << track << ": " << number;
            ASSERT_EQ(sector.revolution, int(at / 16)) << track << ": " << number;
            ASSERT_EQ(sector.dataMark, DataMark::Normal) << track << ": " << number;
            ASSERT_TRUE(sector.dataCrcGood) << track << ": " << number;
            ASSERT_EQ(sector.data, ImageSector(track, number)) << track << ": " << number;
            // There is one margin for each bit of the 256 data bytes and the 2 CRC bytes, which
            // makes 2064.
            ASSERT_EQ(sector.bitMargins.size(), 258u * 8);
        }
        // A file whose writer adds index marks must show one per revolution; the other file must
        // show none.
        ASSERT_EQ(reading.indexMarks.size(),
                  fixture.indexMark ? std::size_t(fixture.revolutions) : 0u)
            << track;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FixtureDecoding,
                         testing::Values(Fixture{"Greaseweazle", kGreaseweazleFile, 2, true},
                                         Fixture{"FluxEngine", kFluxEngineFile, 1,
                                                 false}),
                         RowName());

} // namespace
