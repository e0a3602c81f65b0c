// The decoder's rules on tracks made for them: a capture that starts anywhere and runs over
// indexes, records across an index, the window in which a data field belongs to its ID, an ID
// cut off by the end of the capture, an ID whose CRC fails.
#include "flux_damage.h"
#include "mfm_decoder.h"
#include "mfm_encoder.h"
#include "named_rows.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kRevolution = 8'000'000; // 200 ms at 40 MHz
constexpr double kCellTicks = 80;
constexpr std::uint64_t kByteTicks = 16 * 80;

std::vector<MfmSectorRecord> Records() {
    std::vector<MfmSectorRecord> records;
    for (std::uint8_t sector = 1; sector <= 16; ++sector)
        records.push_back({{9, 0, sector, 1},
                           DataMark::Normal,
                           std::vector<std::uint8_t>(256, std::uint8_t(sector * 7 + 1))});
    return records;
}

TrackFlux Track(const MfmTrackLayout& layout) {
    return std::get<TrackFlux>(EncodeMfm(Records(), layout, {250'000, 200ms, 40'000'000}));
}

const MfmTrackLayout kTrdos{.gapAfterIndex = 10, .gapAfterId = 22, .gapAfterData = 60};

// What a board reads of a disk turning three times, from `start` ticks into a revolution, the
// index sensor `indexAt` ticks after the track's own start.
TrackFlux Capture(const TrackFlux& revolution, std::uint64_t start, std::uint64_t indexAt) {
    TrackFlux capture{revolution.ticksPerSecond, {}, {}, 3 * kRevolution};
    std::uint64_t last = 0;
    for (std::uint64_t turn = 0; turn < 4; ++turn) {
        std::uint64_t at = turn * kRevolution;
        for (std::uint32_t interval : revolution.intervals) {
            at += interval;
            if (at < start || at - start >= capture.duration)
                continue;
            capture.intervals.push_back(std::uint32_t(at - start - last));
            last = at - start;
        }
    }
    for (std::uint64_t index = indexAt; index < start + capture.duration; index += kRevolution)
        if (index >= start)
            capture.indexes.push_back(index - start);
    return capture;
}

TEST(MfmDecoding, ACaptureFromAnywhereReadsEveryRecordAcrossTheIndexes) {
    const TrackFlux track = Track(kTrdos);
    // The capture starts in sector 3's record; the index sensor sits inside sector 9's data field.
    const MfmTrackReading first = DecodeMfm(track, 250'000);
    const std::uint64_t start = first.sectors[2].idTicks + 100 * kByteTicks;
    const std::uint64_t index = first.sectors[8].dataTicks + 50 * kByteTicks;
    const TrackFlux capture = Capture(track, start, index);
    const MfmTrackReading reading = DecodeMfm(capture, 250'000);

    // Sector 3's ID is before the start; then 4..16, 1..16, 1..16 and 1..3, the last one's
    // data field cut where the capture ends as it began, 100 bytes from its ID.
    ASSERT_EQ(reading.sectors.size(), 13u + 16 + 16 + 3);
    const SectorSighting& cut = reading.sectors.back();
    EXPECT_EQ(cut.id.sector, 3);
    EXPECT_TRUE(cut.idCrcGood);
    EXPECT_FALSE(cut.dataCrcGood);
    EXPECT_EQ(cut.data.size(), 52u); // less the ID's 44 bytes and the data field's syncs and mark
    int straddling = 0;
    for (std::size_t at = 0; at + 1 < reading.sectors.size(); ++at) {
        const SectorSighting& sector = reading.sectors[at];
        EXPECT_EQ(sector.id.sector, (at + 3) % 16 + 1) << at;
        EXPECT_TRUE(sector.idCrcGood && sector.dataCrcGood) << at;
        EXPECT_EQ(sector.data, Records()[sector.id.sector - 1].data) << at;
        // The revolution the ID lies in: -1 before the first index.
        int revolution = -1;
        for (std::uint64_t index : capture.indexes)
            revolution += sector.idTicks >= index ? 1 : 0;
        EXPECT_EQ(sector.revolution, revolution) << at;
        for (std::uint64_t index : capture.indexes)
            straddling += sector.idTicks < index && sector.dataTicks + 258 * kByteTicks > index;
    }
    EXPECT_EQ(straddling, 3); // sector 9, once at every index
}

struct WindowCase {
    const char* name;
    int gapAfterId;
    DataMark mark;
};

class DataWindow : public testing::TestWithParam<Named<WindowCase>> {};

// From the end of the ID's CRC to the data field's first A1: gap 2 and 12 zeros.
TEST_P(DataWindow, ADataFieldBelongsToTheIdWithin1000Cells) {
    MfmTrackLayout layout = kTrdos;
    layout.gapAfterId = GetParam().gapAfterId;
    layout.gapAfterData = 20;
    const MfmTrackReading reading = DecodeMfm(Track(layout), 250'000);
    ASSERT_EQ(reading.sectors.size(), 16u);
    for (const SectorSighting& sector : reading.sectors) {
        EXPECT_EQ(sector.dataMark, GetParam().mark);
        EXPECT_EQ(sector.dataCrcGood, GetParam().mark != DataMark::None);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DataWindow,
                         testing::Values(WindowCase{"At992Cells", 50, DataMark::Normal},
                                         WindowCase{"At1008Cells", 51, DataMark::None}),
                         RowName());

TEST(MfmDecoding, AnIdCutOffByTheEndIsLeftOutAndADataFieldCutOffIsShort) {
    const TrackFlux track = Track(kTrdos);
    const MfmTrackReading whole = DecodeMfm(track, 250'000);
    // Cut 3 bytes into sector 16's ID body, and halfway through byte 101 of sector 15's data.
    for (const auto& [end, sectors, lastBytes] :
         {std::tuple{whole.sectors[15].idTicks + 5 * kByteTicks, 15u, 256u},
          std::tuple{whole.sectors[14].dataTicks + 104 * kByteTicks + kByteTicks / 2, 15u, 100u}}) {
        TrackFlux cut{track.ticksPerSecond, {}, {0}, end};
        std::uint64_t at = 0;
        for (std::uint32_t interval : track.intervals)
            if ((at += interval) < end)
                cut.intervals.push_back(interval);
        const MfmTrackReading reading = DecodeMfm(cut, 250'000);
        ASSERT_EQ(reading.sectors.size(), sectors);
        const SectorSighting& last = reading.sectors.back();
        EXPECT_EQ(last.data.size(), lastBytes);
        EXPECT_EQ(last.dataCrcGood, lastBytes == 256);
    }
}

TEST(MfmDecoding, AnIdWhoseCrcFailsStillOwnsItsDataField) {
    const TrackFlux track = Track(kTrdos);
    const MfmTrackReading clean = DecodeMfm(track, 250'000);
    // R of sector 6 read as 0x86: the ID's CRC fails, its data field still reads.
    const SectorSighting& sixth = clean.sectors[5];
    const std::uint8_t id[] = {9, 0, 0x86, 1};
    const TrackFlux damaged =
        WithCells(track, {sixth.idTicks, kCellTicks}, 4 * 16, MfmCellsOf(id, false));
    const MfmTrackReading reading = DecodeMfm(damaged, 250'000);
    ASSERT_EQ(reading.sectors.size(), 16u);
    EXPECT_EQ(reading.sectors[5].id, (MfmSectorId{9, 0, 0x86, 1}));
    EXPECT_FALSE(reading.sectors[5].idCrcGood);
    EXPECT_EQ(reading.sectors[5].dataMark, DataMark::Normal);
    EXPECT_TRUE(reading.sectors[5].dataCrcGood);
    EXPECT_EQ(reading.sectors[5].data, Records()[5].data);
}

} // namespace
