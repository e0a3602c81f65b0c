// Tracks encoded under a layout given as data and decoded again: TR-DOS's own layout at both
// rates and both sample clocks, the layout as the flux shows it, a PC track, refusals.
#include "field_flux.h"
#include "mfm_decoder.h"
#include "mfm_encoder.h"
#include "named_rows.h"
#include "scp_reader.h"
#include "scp_writer.h"

#include <gtest/gtest.h>
#include <numeric>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

const MfmTrackLayout kTrdos{
    .gapAfterIndex = 10, .indexMark = false, .gapAfterId = 22, .gapAfterData = 60};
// What Greaseweazle writes: gap 4a 80, an index mark, gap 1 50, gap 3 54.
const MfmTrackLayout kGreaseweazle{.gapAfterIndex = 80,
                                   .indexMark = true,
                                   .gapAfterIndexMark = 50,
                                   .gapAfterId = 22,
                                   .gapAfterData = 54};
constexpr int kInterleaved[16] = {1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 8, 16};

std::vector<MfmSectorRecord> TrdosTrack(int track, std::uint8_t head) {
    std::vector<MfmSectorRecord> records;
    for (int sector : kInterleaved)
        records.push_back({{std::uint8_t(track / 2), head, std::uint8_t(sector), 1},
                           DataMark::Normal,
                           ImageSector(track, sector)});
    return records;
}

TrackFlux Encoded(const std::vector<MfmSectorRecord>& records, const MfmTrackLayout& layout,
                  const MfmRecording& recording) {
    auto result = EncodeMfm(records, layout, recording);
    if (const auto* refused = std::get_if<MfmTrackTooLong>(&result))
        throw std::runtime_error(refused->reason);
    return std::get<TrackFlux>(std::move(result));
}

struct RecordingCase {
    const char* name;
    MfmRecording recording;
    std::uint64_t revolutionTicks;
};

class TrdosTrackEncoding : public testing::TestWithParam<Named<RecordingCase>> {
protected:
    double CellTicks() const {
        return double(GetParam().recording.ticksPerSecond) /
               (2.0 * GetParam().recording.dataBitsPerSecond);
    }
};

TEST_P(TrdosTrackEncoding, DecodesToItsRecordsInTheirOrder) {
    const MfmRecording& recording = GetParam().recording;
    for (int track : {0, 1, 97, 159}) {
        for (std::uint8_t head : {std::uint8_t(0), std::uint8_t(track % 2)}) {
            const TrackFlux flux = Encoded(TrdosTrack(track, head), kTrdos, recording);
            EXPECT_EQ(flux.ticksPerSecond, recording.ticksPerSecond);
            EXPECT_EQ(flux.indexes, (std::vector<std::uint64_t>{0, GetParam().revolutionTicks}));
            EXPECT_EQ(flux.duration, GetParam().revolutionTicks);
            const MfmTrackReading reading = DecodeMfm(flux, recording.dataBitsPerSecond);
            ASSERT_EQ(reading.sectors.size(), 16u) << track;
            EXPECT_TRUE(reading.indexMarks.empty());
            for (std::size_t at = 0; at < 16; ++at) {
                const SectorSighting& sector = reading.sectors[at];
                const int number = kInterleaved[at];
                EXPECT_EQ(sector.id,
                          (MfmSectorId{std::uint8_t(track / 2), head, std::uint8_t(number), 1}));
                EXPECT_TRUE(sector.idCrcGood && sector.dataCrcGood) << track << ": " << number;
                EXPECT_EQ(sector.dataMark, DataMark::Normal);
                EXPECT_EQ(sector.revolution, 0);
                EXPECT_EQ(sector.data, ImageSector(track, number)) << track << ": " << number;
            }
        }
    }
}

TEST_P(TrdosTrackEncoding, TheFluxShowsTheLayout) {
    const TrackFlux flux = Encoded(TrdosTrack(6, 0), kTrdos, GetParam().recording);
    const double byteTicks = 16 * CellTicks();
    const MfmTrackReading reading = DecodeMfm(flux, GetParam().recording.dataBitsPerSecond);
    ASSERT_EQ(reading.sectors.size(), 16u);
    // The first ID's first A1 after 10 bytes of gap and 12 of zeros; its first transition is in
    // the A1's second cell.
    EXPECT_NEAR(double(reading.sectors[0].idTicks), 22 * byteTicks + 1.5 * CellTicks(), 1.0);
    for (std::size_t at = 0; at < 16; ++at) {
        const SectorSighting& sector = reading.sectors[at];
        // ID syncs, mark, C H R N, CRC (10 bytes), gap 2, the data field's zeros.
        EXPECT_NEAR(double(sector.dataTicks - sector.idTicks), (10 + 22 + 12) * byteTicks, 1.0);
        if (at > 0) {
            EXPECT_NEAR(double(sector.idTicks - reading.sectors[at - 1].idTicks), 378 * byteTicks,
                        1.0);
        }
    }
    // Every transition 2, 3 or 4 cells after the one before: no 1-cell interval anywhere.
    for (std::size_t at = 1; at < flux.intervals.size(); ++at) {
        EXPECT_GE(double(flux.intervals[at]), 2 * CellTicks() - 1) << at;
        EXPECT_LE(double(flux.intervals[at]), 4 * CellTicks() + 1) << at;
    }
    // Across the index as the disk turns on, too.
    const std::uint64_t sum = std::accumulate(flux.intervals.begin(), flux.intervals.end(), 0ull);
    EXPECT_GE(double(flux.duration - sum + flux.intervals.front()), 2 * CellTicks() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrdosTrackEncoding,
    testing::Values(
        RecordingCase{"At250kbitFor72MHz", {250'000, 200ms, 72'000'000}, 14'400'000},
        RecordingCase{"At250kbitFor40MHz", {250'000, 200ms, 40'000'000}, 8'000'000},
        RecordingCase{"At300kbitFor72MHz", {300'000, 166'666'667ns, 72'000'000}, 12'000'000},
        RecordingCase{"At300kbitFor40MHz", {300'000, 166'666'667ns, 40'000'000}, 6'666'667}),
    RowName());

// A track made for a board's 72 MHz clock, kept in an SCP file at 25 ns and read back, still
// decodes to its records: the resampling moves no transition out of its cell.
TEST(MfmEncoding, ATrackForABoardKeptInAnScpFileDecodesTheSame) {
    ScpImage image;
    image.tracks[33] = Encoded(TrdosTrack(33, 0), kTrdos, {300'000, 166'666'667ns, 72'000'000});
    const auto read = ReadScp(WriteScp(image, 0));
    ASSERT_TRUE(std::holds_alternative<ScpImage>(read));
    const TrackFlux& flux = *std::get<ScpImage>(read).tracks[33];
    EXPECT_EQ(flux.indexes, (std::vector<std::uint64_t>{0, 6'666'667}));
    const MfmTrackReading reading = DecodeMfm(flux, 300'000);
    ASSERT_EQ(reading.sectors.size(), 16u);
    for (std::size_t at = 0; at < 16; ++at) {
        EXPECT_TRUE(reading.sectors[at].dataCrcGood);
        EXPECT_EQ(reading.sectors[at].data, ImageSector(33, kInterleaved[at]));
    }
}

TEST(MfmEncoding, AnIndexMarkComesBeforeTheFirstRecord) {
    const TrackFlux flux = Encoded(TrdosTrack(0, 0), kGreaseweazle, {250'000, 200ms, 40'000'000});
    const MfmTrackReading reading = DecodeMfm(flux, 250'000);
    ASSERT_EQ(reading.indexMarks.size(), 1u);
    // 80 bytes of gap and 12 zeros before the C2s; the first ID after the mark, 50 bytes of gap
    // and 12 zeros, at byte 158; then one every 372 bytes.
    EXPECT_EQ(reading.indexMarks[0].ticks, 92u * 16 * 80 + 120);
    ASSERT_EQ(reading.sectors.size(), 16u);
    EXPECT_EQ(reading.sectors[0].idTicks, 158u * 16 * 80 + 120);
    EXPECT_EQ(reading.sectors[15].idTicks, (158u + 15 * 372) * 16 * 80 + 120);
}

TEST(MfmEncoding, APcTrackOf512ByteSectorsWithAHeadByteOf1AndADeletedSector) {
    std::vector<MfmSectorRecord> records;
    for (std::uint8_t sector = 1; sector <= 9; ++sector)
        records.push_back({{3, 1, sector, 2},
                           sector == 5 ? DataMark::Deleted : DataMark::Normal,
                           std::vector<std::uint8_t>(512, std::uint8_t(sector * 17))});
    const MfmTrackLayout pc{.gapAfterIndex = 80,
                            .indexMark = true,
                            .gapAfterIndexMark = 50,
                            .gapAfterId = 22,
                            .gapAfterData = 84};
    const MfmTrackReading reading =
        DecodeMfm(Encoded(records, pc, {250'000, 200ms, 72'000'000}), 250'000);
    ASSERT_EQ(reading.sectors.size(), 9u);
    for (std::size_t at = 0; at < 9; ++at) {
        EXPECT_EQ(reading.sectors[at].id, records[at].id);
        EXPECT_EQ(reading.sectors[at].dataMark, records[at].mark);
        EXPECT_TRUE(reading.sectors[at].dataCrcGood);
        EXPECT_EQ(reading.sectors[at].data, records[at].data);
    }
}

TEST(MfmEncoding, ALayoutLongerThanTheRevolutionIsRefused) {
    MfmTrackLayout tooLong = kTrdos;
    tooLong.gapAfterData = 72; // 10 + 16 x 390 = 6250: fits to the byte
    EXPECT_TRUE(std::holds_alternative<TrackFlux>(
        EncodeMfm(TrdosTrack(0, 0), tooLong, {250'000, 200ms, 72'000'000})));
    tooLong.gapAfterData = 73;
    const auto result = EncodeMfm(TrdosTrack(0, 0), tooLong, {250'000, 200ms, 72'000'000});
    ASSERT_TRUE(std::holds_alternative<MfmTrackTooLong>(result));
    const MfmTrackTooLong& refused = std::get<MfmTrackTooLong>(result);
    EXPECT_EQ(refused.bytesNeeded, 6266u);
    EXPECT_EQ(refused.bytesInRevolution, 6250u);
    EXPECT_NE(refused.reason.find("нужно 6266 байт"), std::string::npos) << refused.reason;
    // A revolution of a drive 3 % fast holds fewer: TR-DOS's own layout still fits.
    EXPECT_TRUE(std::holds_alternative<TrackFlux>(
        EncodeMfm(TrdosTrack(0, 0), kTrdos, {250'000, 194ms, 72'000'000})));
}

} // namespace
