// The Greaseweazle client's own cost and a track's time on a real board: decoding a read
// stream and encoding a write stream of a DD track; reading and writing a track through the
// emulated board, at once (the client and the pseudo-terminal alone) and at a real board's
// pace (a turn takes 200 ms), where a read of three index pulses waits two to three turns.
#include "emulated_board_streams.h"
#include "flux_transitions.h"
#include "greaseweazle_board.h"
#include "greaseweazle_emulator.h"
#include "read_stream.h"
#include "synthetic_flux.h"
#include "write_stream.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t k72MHz = 72'000'000;

std::map<TrackPlace, TrackFlux> OneTrack() {
    return {{{0, 0}, SyntheticRevolution(1, k72MHz)}};
}

// What a board sends for READ_FLUX of three index pulses from half a turn before an index.
std::vector<std::uint8_t> ThreeTurnStream() {
    const TrackFlux revolution = SyntheticRevolution(1, k72MHz);
    const std::vector<std::uint64_t> transitions = Transitions(revolution);
    const ReadFluxArguments arguments{.ticks = 0, .maxIndex = 3, .linger = 36'000};
    return StreamRead(&transitions, 14'400'000, 7'200'000, arguments, k72MHz).stream;
}

void BM_DecodeReadStream(benchmark::State& state) {
    const auto stream = ThreeTurnStream();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeReadStream(stream, k72MHz));
    state.SetBytesProcessed(std::int64_t(state.iterations() * stream.size()));
}

void BM_EncodeWriteStream(benchmark::State& state) {
    const TrackFlux revolution = SyntheticRevolution(2, k72MHz);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeWriteStream(revolution, k72MHz));
    state.SetItemsProcessed(std::int64_t(state.iterations() * revolution.intervals.size()));
}

void BM_ReadTrack(benchmark::State& state) {
    GreaseweazleEmulator emulator({.realTiming = state.range(0) != 0});
    emulator.InsertDisk(OneTrack());
    GreaseweazleBoard board({emulator.Path(), DriveLetter::A});
    board.Seek(0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(board.ReadFlux({.indexPulses = 3}));
}

void BM_WriteTrack(benchmark::State& state) {
    GreaseweazleEmulator emulator({.realTiming = state.range(0) != 0});
    emulator.InsertDisk(OneTrack());
    GreaseweazleBoard board({emulator.Path(), DriveLetter::A});
    board.Seek(0, 0);
    const TrackFlux revolution = SyntheticRevolution(3, k72MHz);
    for (auto _ : state)
        board.WriteRevolution(revolution);
}

void BM_OpenBoard(benchmark::State& state) {
    GreaseweazleEmulator emulator;
    for (auto _ : state)
        GreaseweazleBoard board({emulator.Path(), DriveLetter::A});
}

} // namespace

BENCHMARK(BM_DecodeReadStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeWriteStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTrack)->ArgName("real")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTrack)->ArgName("real")->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTrack)->ArgName("real")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTrack)->ArgName("real")->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBoard)->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
