// The clock keeps to the data rate the caller gives: a track recorded at one rate gives no
// sector at another, and every one at its own.
#include "mfm_decoder.h"
#include "mfm_encoder.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TrackFlux TrackAt(std::uint32_t dataBitsPerSecond) {
    std::vector<MfmSectorRecord> records;
    for (std::uint8_t sector = 1; sector <= 16; ++sector)
        records.push_back({{5, 0, sector, 1},
                           DataMark::Normal,
                           std::vector<std::uint8_t>(256, std::uint8_t(sector * 13))});
    const MfmTrackLayout layout{.gapAfterIndex = 10, .gapAfterId = 22, .gapAfterData = 60};
    auto flux = EncodeMfm(records, layout, {dataBitsPerSecond, 200ms, 72'000'000});
    return std::get<TrackFlux>(std::move(flux));
}

TEST(DataRate, ATrackDecodesAtItsOwnRateOnly) {
    const std::uint32_t rates[] = {250'000, 300'000, 500'000};
    for (std::uint32_t recorded : rates) {
        const TrackFlux flux = TrackAt(recorded);
        for (std::uint32_t read : rates) {
            const MfmTrackReading reading = DecodeMfm(flux, read);
            if (read == recorded) {
                ASSERT_EQ(reading.sectors.size(), 16u) << recorded;
                for (const SectorSighting& sector : reading.sectors)
                    EXPECT_TRUE(sector.idCrcGood && sector.dataCrcGood) << recorded;
            } else {
                EXPECT_TRUE(reading.sectors.empty()) << recorded << " read at " << read;
            }
        }
    }
}

} // namespace
