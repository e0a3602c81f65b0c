#pragma once

#include "copy_events.h"
#include "drive.h"
#include "test_disk.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// A disk modelled in memory, for driving the copy procedures through cases a libdsk image
// can't show: a rate told apart from every other one, sectors that fail a few times and then
// read, writes that don't stick. Tracks are keyed by (physical cylinder, side).
class FakeDrive final : public Drive {
public:
    struct Track {
        int idCylinder = 0;
        int idHead = 0;
        std::array<std::uint8_t, kTrackSize> bytes{};
        std::array<bool, kSectorsPerTrack> present{};
        std::array<int, kSectorsPerTrack> crcFailuresLeft{}; // negative: never reads
    };

    DataRate recordedRate = DataRate::Kbps250;
    bool writeProtected = false;
    std::optional<OtherTrackFormat> otherFormat; // what a disk without TR-DOS tracks holds
    std::map<std::pair<int, int>, Track> tracks;
    std::vector<std::pair<int, int>> writesThatDoNotStick;
    int trackReads = 0;
    std::map<std::pair<int, int>, int> readsOfTrack; // by (physical cylinder, side)
    std::vector<std::pair<int, int>> headerSearches; // (physical cylinder, side), in order
    int recalibrations = 0;
    int formats = 0;
    DataRate lastFormatRate = DataRate::Kbps250;

    // A disk recorded as `disk` says, holding these .trd bytes. Its unreadable sectors never
    // read.
    void Format(const TestDisk& disk, const std::vector<std::uint8_t>& contents);

    std::optional<SectorId> FindSectorHeader(int physicalCylinder, int side,
                                             DataRate rate) override;
    std::optional<OtherTrackFormat> FindOtherFormat(int, int) override { return otherFormat; }
    TrackData ReadTrack(const TrackAddress& address, DataRate rate) override;
    void FormatTrack(int physicalCylinder, int side, DataRate rate,
                     std::span<const SectorId> headers) override;
    std::array<SectorStatus, kSectorsPerTrack>
    WriteTrack(const TrackAddress& address, DataRate rate,
               std::span<const std::uint8_t, kTrackSize> data) override;
    void Recalibrate() override { ++recalibrations; }
    bool IsWriteProtected() override { return writeProtected; }
    void Finish() override {}
    // Disk changes are for the stand-in and the floppy backends; a fake disk never changes.
    DiskChange CheckDiskChange() override { return DiskChange::Unchanged; }
    std::chrono::milliseconds DiskChangeInterval() const override {
        return std::chrono::milliseconds(10);
    }
};

// Keeps every event as a short line, to compare with what a case expects.
class RecordingObserver final : public CopyObserver {
public:
    std::vector<std::string> events;

    void RateFound(DataRate asked, DataRate found) override;
    void BlankDisk(const BlankDiskReport& report) override;
    void GeometryFound(const GeometryReport& report) override;
    void SecondPassPlanned(const SecondPassPlan& plan) override;
    void SecondPassRefused(const SecondPassRefusal& refusal) override;
    void HeadConventionFound(HeadConvention asked, HeadConvention found) override;
    void Retry(TrackPosition position, int attempt, bool afterReseek) override;
    void BadSectorFound(const BadSector& sector) override;
    void TrackDone(const TrackOutcome& outcome) override;
    void PullFinished(const PullSummary&) override { events.push_back("pull finished"); }
    void PushFinished(const PushSummary&) override { events.push_back("push finished"); }

    bool Saw(const std::string& event) const;
    // Whether an event starts with this text.
    bool SawStart(const std::string& start) const;
};
