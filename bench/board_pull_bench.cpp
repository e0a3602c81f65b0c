// A sound 80 x 2 disk pulled through the emulated flux board at a real board's pace (a turn
// takes 200 ms): each track read from wherever the disk is for a turn and a twelfth, against
// the field's way of reading every track from index to index over two revolutions.
#include "board_flux_device.h"
#include "fixture_flux.h"
#include "flux_drive.h"
#include "greaseweazle_emulator.h"
#include "pull_disk.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

namespace {

// The board, with every track read from index to index over two revolutions, as the field's
// host tools read a track.
class IndexToIndex final : public FluxDevice {
public:
    explicit IndexToIndex(std::unique_ptr<FluxDevice> device) : device_(std::move(device)) {}
    TrackFlux Read(int c, int s, int revolutions) override { return device_->Read(c, s, revolutions); }
    TrackFlux ReadFor(int c, int s, std::chrono::nanoseconds) override {
        return device_->Read(c, s, 2);
    }
    void Write(int c, int s, const TrackFlux& flux) override { device_->Write(c, s, flux); }
    std::uint32_t TicksPerSecond() const override { return device_->TicksPerSecond(); }
    std::chrono::nanoseconds Revolution() override { return device_->Revolution(); }
    int Cylinders() const override { return device_->Cylinders(); }
    bool IsWriteProtected() override { return device_->IsWriteProtected(); }
    void Recalibrate() override { device_->Recalibrate(); }
    void Finish() override { device_->Finish(); }
    DiskChange CheckDiskChange() override { return device_->CheckDiskChange(); }
    std::chrono::milliseconds DiskChangeInterval() const override {
        return device_->DiskChangeInterval();
    }
    bool KeepsFlux() const override { return device_->KeepsFlux(); }

private:
    std::unique_ptr<FluxDevice> device_;
};

void PullOnTheBoard(benchmark::State& state, bool indexToIndex) {
    const auto disk = FirstRevolutions(ReadScpFile(FixturePath("random-disk.gw.scp")));
    for (auto _ : state) {
        GreaseweazleEmulator board({.realTiming = true});
        board.InsertDisk(disk);
        std::unique_ptr<FluxDevice> device =
            std::make_unique<BoardFluxDevice>(BoardNode{board.Path(), DriveLetter::A});
        if (indexToIndex) {
            device = std::make_unique<IndexToIndex>(std::move(device));
        }
        FluxDrive drive(std::move(device));
        ScratchFolder folder;
        CopyObserver observer;
        const PullSummary summary = PullIntoImage(drive, {.keepFlux = false},
                                                  folder.Path("disk.trd"), observer,
                                                  [] { return false; });
        if (!summary.unreadable.empty()) {
            state.SkipWithError("the sound disk did not read whole");
        }
        state.counters["drive_seconds"] =
            std::chrono::duration<double>(summary.elapsed).count();
    }
}

} // namespace

BENCHMARK_CAPTURE(PullOnTheBoard, TurnAndATwelfthFromAnywhere, false)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(PullOnTheBoard, IndexToIndexTwoRevolutions, true)
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
