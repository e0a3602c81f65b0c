#pragma once

#include "flux_device.h"

#include <array>
#include <optional>

// A disk whose tracks are one recorded revolution each (a flux file's, or what was written),
// read as a drive reads it: a capture starts wherever the disk has turned to, with the part of
// a revolution up to the first index, then the revolutions asked for.
class RecordedFluxDevice final : public FluxDevice {
public:
    explicit RecordedFluxDevice(std::uint32_t ticksPerSecond, std::uint64_t turnTicks);

    // One revolution from the index; none is a blank track.
    void SetTrack(int cylinder, int side, std::optional<TrackFlux> revolution);
    const std::optional<TrackFlux>& Track(int cylinder, int side) const;

    TrackFlux Read(int cylinder, int side, int revolutions) override;
    TrackFlux ReadFor(int cylinder, int side, std::chrono::nanoseconds length) override;
    void Write(int cylinder, int side, const TrackFlux& revolution) override;
    std::uint32_t TicksPerSecond() const override { return ticksPerSecond_; }
    std::chrono::nanoseconds Revolution() override;
    int Cylinders() const override { return kMostCylinders; }
    bool IsWriteProtected() override { return writeProtected; }
    void Recalibrate() override { ++recalibrations; }
    void Finish() override {}
    DiskChange CheckDiskChange() override { return DiskChange::Unchanged; }
    std::chrono::milliseconds DiskChangeInterval() const override {
        return std::chrono::milliseconds(200);
    }
    bool KeepsFlux() const override { return true; }

    bool writeProtected = false;
    int reads = 0;
    std::uint64_t readTicks = 0; // how long the reads took the disk to turn, in all
    int writes = 0;
    int recalibrations = 0;

private:
    TrackFlux Capture(int cylinder, int side, std::uint64_t length);

    std::uint32_t ticksPerSecond_;
    std::uint64_t turnTicks_;
    std::uint64_t angle_ = 0; // ticks past the index the disk has turned to
    std::array<std::optional<TrackFlux>, 2 * kMostCylinders> tracks_{};
};
