// The Greaseweazle file of the random TR-DOS disk read and all 160 tracks' two revolutions
// decoded, on one core: the wall time of a whole disk and the peak memory (the process's
// largest resident set so far). Once with each track's flux read when it is decoded, as a drive
// over an SCP file works; once with the whole file read into one image first.
#include "file_bytes.h"
#include "fixture_flux.h"
#include "mfm_decoder.h"
#include "scp_reader.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int kTracks = 160;
constexpr std::uint32_t kRate = 250'000;

std::vector<std::uint8_t> FileBytes() {
    return ReadFileBytes(FixturePath("random-disk.gw.scp"));
}

int GoodSectors(const TrackFlux& flux) {
    int good = 0;
    for (const SectorSighting& sector : DecodeMfm(flux, kRate).sectors)
        good += sector.idCrcGood && sector.dataCrcGood ? 1 : 0;
    return good;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void Report(benchmark::State& state, int good) {
    state.counters["sectors_good"] = good;
    state.counters["peak_MB"] = PeakMegabytes();
    if (good != kTracks * 32)
        state.SkipWithError("sectors lost");
}

void TrackByTrack(benchmark::State& state) {
    int good = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = FileBytes();
        const auto checked = CheckScp(bytes);
        const ScpContents& contents = std::get<ScpContents>(checked);
        good = 0;
        for (int track = 0; track < kTracks; ++track)
            good += GoodSectors(*ReadScpTrack(bytes, contents, track));
        benchmark::DoNotOptimize(good);
    }
    Report(state, good);
}

void WholeImageFirst(benchmark::State& state) {
    int good = 0;
    for (auto _ : state) {
        const auto image = std::get<ScpImage>(ReadScp(FileBytes()));
        good = 0;
        for (int track = 0; track < kTracks; ++track)
            good += GoodSectors(*image.tracks[std::size_t(track)]);
        benchmark::DoNotOptimize(good);
    }
    Report(state, good);
}

// In this order: the peak of the second includes the first's, which is smaller.
BENCHMARK(TrackByTrack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WholeImageFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
