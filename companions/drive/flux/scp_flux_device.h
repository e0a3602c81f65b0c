#pragma once

#include "flux_device.h"
#include "scp_reader.h"
#include "stand_in_file.h"
#include "stand_in_pace.h"

#include <map>
#include <vector>

// An SCP flux file that stands in for the disk in a drive (TRDOS_DRIVE_A=disk.scp, told by its
// signature): a track's revolutions in the file are the flux under the head, each read taking
// the next of them round; a track written holds the one revolution written from then on, and
// Finish() puts the changed file in place in one step (a file nobody may write is a
// write-protected disk). The file is checked once (CheckScp) and a track's flux read from its
// bytes when wanted, so a large file costs its bytes and a track at a time. A box swaps it as
// any stand-in (stand_in_file.h). Its flux is the file itself: none is kept beside an image.
class ScpFluxDevice final : public FluxDevice {
public:
    ScpFluxDevice(DriveLetter letter, const std::string& path, DriveUse use, StandInPace pace);

    TrackFlux Read(int cylinder, int side, int revolutions) override;
    // The file's revolutions are index to index: as many as cover `length`.
    TrackFlux ReadFor(int cylinder, int side, std::chrono::nanoseconds length) override;
    void Write(int cylinder, int side, const TrackFlux& revolution) override;
    std::uint32_t TicksPerSecond() const override { return kScpTicksPerSecond; }
    std::chrono::nanoseconds Revolution() override;
    int Cylinders() const override { return kMostCylinders; }
    bool IsWriteProtected() override { return file_.IsWriteProtected(); }
    void Recalibrate() override {}
    void Finish() override;
    DiskChange CheckDiskChange() override;
    std::chrono::milliseconds DiskChangeInterval() const override {
        return StandInFile::kLookInterval;
    }
    bool KeepsFlux() const override { return false; }
    std::vector<std::string> Warnings() const override;

private:
    void Load();
    // The track's revolutions, one TrackFlux each; none for a track the file lacks.
    std::vector<TrackFlux> Revolutions(int track) const;

    StandInFile file_;
    DriveUse use_;
    StandInPace pace_;
    std::vector<std::uint8_t> bytes_;
    ScpContents contents_;
    std::map<int, TrackFlux> written_;  // by track: the one revolution written there
    std::map<int, std::size_t> next_{}; // by track: the revolution the next read starts at
};

// Whether a file's first bytes are an SCP file's signature.
bool IsScpFile(const std::string& path);
