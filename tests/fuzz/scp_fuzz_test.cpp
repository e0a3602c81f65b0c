// The SCP reader, mutated: a flux file a user downloads either is refused in words or gives
// tracks its callers can rely on (index-cued, indexes in order, the flux within the capture),
// which the writer writes again and the reader reads back, every transition within a tick.
#include "flux_transitions.h"
#include "mutator.h"
#include "scp_reader.h"
#include "scp_writer.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// Two revolutions of short tracks (2.25 ms) on both sides, one interval longer than 65 535
// ticks: written with a carry word.
ScpImage SmallImage() {
    ScpImage image;
    for (int track : {0, 1, 5}) {
        TrackFlux flux{40'000'000, {}, {0, 90'000, 180'000}, 180'000};
        for (std::uint32_t at = 0, step = 0; at + 320 < 180'000; ++step) {
            const std::uint32_t interval = step == 30 ? 70'000 : 160 + 80 * (step % 3);
            if (at + interval > 180'000)
                break;
            flux.intervals.push_back(interval);
            at += interval;
        }
        image.tracks[std::size_t(track)] = std::move(flux);
    }
    return image;
}

void CheckTrack(const TrackFlux& flux, int input) {
    ASSERT_EQ(flux.ticksPerSecond, 40'000'000u) << input;
    ASSERT_GE(flux.indexes.size(), 2u) << input;
    ASSERT_EQ(flux.indexes.front(), 0u) << input;
    ASSERT_TRUE(std::is_sorted(flux.indexes.begin(), flux.indexes.end())) << input;
    ASSERT_EQ(flux.duration, flux.indexes.back()) << input;
    ASSERT_LE(std::accumulate(flux.intervals.begin(), flux.intervals.end(), 0ull), flux.duration)
        << input;
}

TEST(MutatedScp, IsReadIntoSoundTracksOrRefusedInWords) {
    const auto valid = WriteScp(SmallImage(), 1'700'000'000);
    Mutator mutator(valid, 17, {{0, 0x2B0 + 64}, {valid.size() - 80, 80}});
    for (int input = 0; input < 5000; ++input) {
        const auto bytes = mutator.Next();
        const auto parsed = ReadScp(bytes);
        if (const auto* problem = std::get_if<ScpProblem>(&parsed)) {
            EXPECT_FALSE(problem->reason.empty());
            continue;
        }
        const ScpImage& image = std::get<ScpImage>(parsed);
        std::size_t transitions = 0;
        for (const auto& flux : image.tracks)
            if (flux) {
                CheckTrack(*flux, input);
                transitions += flux->intervals.size();
            }
        ASSERT_LE(transitions, bytes.size() / 2) << input;

        const auto again = ReadScp(WriteScp(image, 0));
        ASSERT_TRUE(std::holds_alternative<ScpImage>(again)) << input;
        const ScpImage& back = std::get<ScpImage>(again);
        for (std::size_t track = 0; track < image.tracks.size(); ++track) {
            if (!image.tracks[track])
                continue;
            const auto written = Transitions(*image.tracks[track]);
            // Revolutions shorter than a carry word with no transition can't be written.
            if (!back.tracks[track]) {
                ASSERT_TRUE(written.empty()) << input;
                continue;
            }
            const auto read = Transitions(*back.tracks[track]);
            ASSERT_EQ(read.size(), written.size()) << input;
            for (std::size_t i = 0; i < read.size(); ++i)
                ASSERT_LE(read[i] > written[i] ? read[i] - written[i] : written[i] - read[i], 1u)
                    << input << " track " << track << " transition " << i;
        }
    }
}

} // namespace
