// Our encoder against the tracks the field's own encoders wrote of the same image: Greaseweazle's
// cell for cell, FluxEngine's too but where its encoder breaks the clock rule.
#include "field_flux.h"
#include "flux_transitions.h"
#include "mfm_decoder.h"
#include "mfm_encoder.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kCellTicks = 80; // 2 us at 40 MHz

TrackFlux OurTrack(int track, const MfmTrackLayout& layout) {
    std::vector<MfmSectorRecord> records;
    for (int sector = 1; sector <= 16; ++sector) {
        records.push_back({TrdosId(track, sector), DataMark::Normal, ImageSector(track, sector)});
    }
    return std::get<TrackFlux>(EncodeMfm(records, layout, {250'000, 200ms, 40'000'000}));
}

// The cells with a transition in the first revolution, counted from the first ID's first A1
// (the field's files put a transition at the end of its cell, ours at its centre).
std::set<std::int64_t> CellsFromFirstId(const TrackFlux& flux) {
    const MfmTrackReading reading = DecodeMfm(flux, 250'000);
    const auto anchor = std::int64_t(reading.sectors.at(0).idTicks / kCellTicks);
    std::set<std::int64_t> cells;
    for (const std::uint64_t at : Transitions(flux)) {
        if (at < flux.indexes.at(1))
            cells.insert(std::int64_t(at / kCellTicks) - anchor);
    }
    return cells;
}

std::set<std::int64_t> OnlyIn(const std::set<std::int64_t>& some,
                              const std::set<std::int64_t>& other) {
    std::set<std::int64_t> only;
    for (std::int64_t cell : some)
        if (!other.contains(cell))
            only.insert(cell);
    return only;
}

TEST(FieldTracks, GreaseweazlesTrackIsOursUnderItsLayout) {
    const MfmTrackLayout layout{.gapAfterIndex = 80,
                                .indexMark = true,
                                .gapAfterIndexMark = 50,
                                .gapAfterId = 22,
                                .gapAfterData = 54};
    for (int track : {0, 57, 159}) {
        const auto theirs = CellsFromFirstId(FieldTrack(kGreaseweazleFile, track));
        const auto ours = CellsFromFirstId(OurTrack(track, layout));
        EXPECT_EQ(ours, theirs) << "track " << track;
    }
}

TEST(FieldTracks, FluxEnginesTrackIsOursButForItsOneCellIntervals) {
    const MfmTrackLayout layout{.gapAfterIndex = 10, .gapAfterId = 22, .gapAfterData = 60};
    for (int track : {0, 57, 159}) {
        const auto theirs = CellsFromFirstId(FieldTrack(kFluxEngineFile, track));
        const auto ours = CellsFromFirstId(OurTrack(track, layout));
        EXPECT_TRUE(OnlyIn(ours, theirs).empty()) << "track " << track;
        // Each cell only FluxEngine has a transition in sits right after one: a clock bit
        // written where a 1 came before.
        const auto extra = OnlyIn(theirs, ours);
        for (std::int64_t cell : extra)
            EXPECT_TRUE(theirs.contains(cell - 1)) << "track " << track << " cell " << cell;
        EXPECT_FALSE(extra.empty());
    }
}

} // namespace
