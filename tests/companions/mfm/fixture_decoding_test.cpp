// The flux files the field's own tools made of one random TR-DOS disk, decoded: every sector of
// every revolution gives the image's bytes.
#include "file_bytes.h"
#include "mfm_decoder.h"
#include "named_rows.h"
#include "scp_reader.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Fixture {
    const char* name;
    const char* file;
    int revolutions;
    bool indexMark;
};

class FixtureDecoding : public testing::TestWithParam<Named<Fixture>> {};

ScpImage Read(const std::string& path) {
    auto result = ReadScp(ReadFileBytes(path));
    if (const auto* problem = std::get_if<ScpProblem>(&result))
        throw std::runtime_error(problem->reason);
    return std::get<ScpImage>(std::move(result));
}

TEST_P(FixtureDecoding, EverySectorOfEveryRevolutionIsTheImagesBytes) {
    const Fixture& fixture = GetParam();
    const auto trd = ReadFileBytes(std::string(KS_FLUX_FIXTURES) + "/random-disk.trd");
    ASSERT_EQ(trd.size(), 655'360u);
    const ScpImage image = Read(std::string(KS_FLUX_FIXTURES) + "/" + fixture.file);
    for (int track = 0; track < 160; ++track) {
        const MfmTrackReading reading = DecodeMfm(*image.tracks[std::size_t(track)], 250'000);
        ASSERT_EQ(reading.sectors.size(), std::size_t(16 * fixture.revolutions)) << track;
        for (std::size_t at = 0; at < reading.sectors.size(); ++at) {
            const SectorSighting& sector = reading.sectors[at];
            const int number = int(at % 16) + 1; // 1:1, from the index
            ASSERT_EQ(sector.id, (MfmSectorId{std::uint8_t(track / 2), 0, std::uint8_t(number), 1}))
                << track << ": " << at;
            ASSERT_TRUE(sector.idCrcGood) << track << ": " << number;
            ASSERT_EQ(sector.revolution, int(at / 16)) << track << ": " << number;
            ASSERT_EQ(sector.dataMark, DataMark::Normal) << track << ": " << number;
            ASSERT_TRUE(sector.dataCrcGood) << track << ": " << number;
            const auto expected =
                std::vector<std::uint8_t>(trd.begin() + (track * 16 + number - 1) * 256,
                                          trd.begin() + (track * 16 + number) * 256);
            ASSERT_EQ(sector.data, expected) << track << ": " << number;
            ASSERT_EQ(sector.bitMargins.size(), 258u * 8);
        }
        ASSERT_EQ(reading.indexMarks.size(),
                  fixture.indexMark ? std::size_t(fixture.revolutions) : 0u)
            << track;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FixtureDecoding,
                         testing::Values(Fixture{"Greaseweazle", "random-disk.gw.scp", 2, true},
                                         Fixture{"FluxEngine", "random-disk.fluxengine.scp", 1,
                                                 false}),
                         RowName());

} // namespace
