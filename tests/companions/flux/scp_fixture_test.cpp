// The flux files the field's own tools made of one random TR-DOS disk, read with the facts of
// their headers, and written back.
#include "file_bytes.h"
#include "fixture_flux.h"
#include "named_rows.h"
#include "scp_reader.h"
#include "scp_writer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>

namespace {

// The expected header values of one fixture file, with the smallest and largest transition counts
// of a revolution over all its tracks.
struct FixtureFacts {
    const char* name;
    const char* file;
    std::uint8_t version;
    std::uint8_t diskType;
    std::uint8_t revolutions;
    std::uint8_t flags;
    std::uint32_t checksum;
    // Empty when the file carries no footer.
    std::optional<ScpFooter> footer;
    std::size_t fewestFlux; // transitions in a revolution, over all tracks
    std::size_t mostFlux;
};

class ScpFixture : public testing::TestWithParam<Named<FixtureFacts>> {
protected:
    // Reads the parameter's file afresh in each test.
    static std::vector<std::uint8_t> Bytes() {
        return ReadFileBytes(FixturePath(GetParam().file));
    }
};

// Transitions per revolution: those up to each index.
std::vector<std::size_t> FluxPerRevolution(const TrackFlux& flux) {
    // Needs at least one index. A running time moves to the next revolution once it passes that
    // revolution's index, so a transition exactly on an index counts for the revolution before it.
    // Transitions before the first index go to revolution 0, and those after the last go to the
    // last. For example, intervals {100, 300} with indexes {0, 400, 800} give {2, 0}.
    std::vector<std::size_t> counts(flux.indexes.size() - 1, 0);
    std::uint64_t at = 0;
    std::size_t revolution = 0;
    for (std::uint32_t interval : flux.intervals) {
        at += interval;
        while (revolution + 1 < counts.size() && at > flux.indexes[revolution + 1])
            ++revolution;
        ++counts[revolution];
    }
    return counts;
}

TEST_P(ScpFixture, ReadsWithTheFactsOfItsHeader) {
    const FixtureFacts& facts = GetParam();
    const ScpImage image = ReadScpBytes(Bytes());
    EXPECT_EQ(image.file.version, facts.version);
    EXPECT_EQ(image.diskType, facts.diskType);
    EXPECT_EQ(image.file.revolutions, facts.revolutions);
    EXPECT_EQ(image.flags, facts.flags);
    EXPECT_EQ(image.file.startTrack, 0);
    EXPECT_EQ(image.file.endTrack, 159);
    EXPECT_EQ(image.file.heads, 0);
    EXPECT_EQ(image.file.resolution, 0);
    EXPECT_EQ(image.file.checksum, facts.checksum);
    ASSERT_EQ(image.file.footer.has_value(), facts.footer.has_value());
    if (facts.footer) {
        EXPECT_EQ(image.file.footer->application, facts.footer->application);
        EXPECT_EQ(image.file.footer->created, facts.footer->created);
        EXPECT_EQ(image.file.footer->modified, facts.footer->modified);
    }
    // The streamed message is built only when the check fails, which is when a warning exists for
    // front() to return.
    EXPECT_TRUE(image.file.warnings.empty()) << image.file.warnings.front();

    // Starts at the largest size_t so that the first count sets the minimum.
    std::size_t fewest = SIZE_MAX;
    std::size_t most = 0;
    for (int track = 0; track < kScpTracks; ++track) {
        const auto& flux = image.tracks[std::size_t(track)];
        // Tracks 0 to 159 must be present and every track after them absent.
        ASSERT_EQ(flux.has_value(), track < 160) << track;
        if (!flux)
            continue;
        EXPECT_EQ(flux->ticksPerSecond, 40'000'000u);
        std::vector<std::uint64_t> indexes;
        // Builds revolutions + 1 indexes, 8,000,000 ticks apart, which is 200 ms at 40 MHz. Two
        // revolutions give {0, 8,000,000, 16,000,000}.
        for (int index = 0; index <= facts.revolutions; ++index)
            indexes.push_back(8'000'000ull * std::uint64_t(index));
        ASSERT_EQ(flux->indexes, indexes) << track;
        EXPECT_EQ(flux->duration, indexes.back());
        // The intervals may end before the last index but never after it.
        EXPECT_LE(std::accumulate(flux->intervals.begin(), flux->intervals.end(), 0ull),
                  flux->duration);
        for (std::size_t count : FluxPerRevolution(*flux)) {
            fewest = std::min(fewest, count);
            most = std::max(most, count);
        }
    }
    EXPECT_EQ(fewest, facts.fewestFlux);
    EXPECT_EQ(most, facts.mostFlux);
}

// Checked first, a track read when wanted is the one the whole file gives.
TEST_P(ScpFixture, ATrackReadWhenWantedIsTheOneTheWholeFileGives) {
    const auto bytes = Bytes();
    const ScpImage image = ReadScpBytes(bytes);
    // CheckScp parses the file on its own. Single tracks read with its contents must match what
    // ReadScpBytes gives for the whole file.
    const auto checked = CheckScp(bytes);
    ASSERT_TRUE(std::holds_alternative<ScpContents>(checked));
    const ScpContents& contents = std::get<ScpContents>(checked);
    EXPECT_EQ(contents.file.checksum, image.file.checksum);
    // The first, second, a middle and the last present track, plus two past them that must read as
    // absent.
    for (int track : {0, 1, 77, 159, 160, 167}) {
        const auto flux = ReadScpTrack(bytes, contents, track);
        ASSERT_EQ(flux.has_value(), track < 160);
        if (flux) {
            EXPECT_EQ(flux->intervals, image.tracks[std::size_t(track)]->intervals);
            EXPECT_EQ(flux->indexes, image.tracks[std::size_t(track)]->indexes);
        }
    }
}

// Both files' tracks are whole revolutions at 25 ns: written again they read back the same.
TEST_P(ScpFixture, WrittenAgainReadsBackTheSameFlux) {
    const ScpImage image = ReadScpBytes(Bytes());
    // The time given to WriteScp comes back as both the footer's created and modified times.
    const ScpImage again = ReadScpBytes(WriteScp(image, 1'800'000'000));
    for (int track = 0; track < kScpTracks; ++track) {
        const auto& flux = image.tracks[std::size_t(track)];
        const auto& back = again.tracks[std::size_t(track)];
        ASSERT_EQ(flux.has_value(), back.has_value()) << track;
        if (!flux)
            continue;
        EXPECT_EQ(back->intervals, flux->intervals) << track;
        EXPECT_EQ(back->indexes, flux->indexes) << track;
        EXPECT_EQ(back->duration, flux->duration) << track;
    }
    EXPECT_EQ(again.diskType, image.diskType);
    // The written flags do not follow the source file's flags.
    EXPECT_EQ(again.flags, kScpIndexCued | kScp96Tpi | kScpFooter | kScpFluxCreator);
    EXPECT_EQ(again.file.version, 0);
    EXPECT_EQ(again.file.revolutions, image.file.revolutions);
    EXPECT_EQ(again.file.heads, 0);
    ASSERT_TRUE(again.file.footer.has_value());
    EXPECT_EQ(again.file.footer->application, "korvid-sablemint");
    EXPECT_EQ(again.file.footer->created, 1'800'000'000);
    EXPECT_EQ(again.file.footer->modified, 1'800'000'000);
    EXPECT_TRUE(again.file.warnings.empty()) << again.file.warnings.front();
}

// 2026-12-17 13:39:52 UTC, the clock of the machine that made the file.
const ScpFooter kGreaseweazleFooter{"Greaseweazle 1.23", 1'797'514'792, 1'797'514'792};

// The same disk from two tools: one file holds two revolutions per track, the other one, and their
// counts differ by a few transitions.
INSTANTIATE_TEST_SUITE_P(
    Table, ScpFixture,
    testing::Values(FixtureFacts{"Greaseweazle", "random-disk.gw.scp", 0x00, 0x80, 2, 0x23,
                                 0x83459818, kGreaseweazleFooter, 38127, 42859},
                    FixtureFacts{"FluxEngine", "random-disk.fluxengine.scp", 0x18, 0xFF, 1, 0x03,
                                 0x41B0FC7F, std::nullopt, 38118, 42847}),
    RowName());

} // namespace
