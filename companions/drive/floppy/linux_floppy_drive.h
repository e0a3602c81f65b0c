#pragma once

#include "block_geometry.h"
#include "direct_buffer.h"
#include "drive.h"
#include "floppy_device.h"
#include "floppy_messages.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

// A PC floppy drive through the Linux floppy driver's block interface: FDSETPRM geometries,
// O_DIRECT reads and writes of whole tracks, FDFMTTRK. The constructor opens the node
// exclusively and keeps the descriptor for the whole run.
//
// The driver caches the track it last read and keys that cache on the cylinder alone, and
// its own check for a geometry change can't be relied on to drop it, so FDFLUSH follows
// every FDSETPRM, and a track read or written since the last flush is flushed before it is
// read again (a retry or a verify): no cached byte ever answers for the disk.
//
// While it holds the drive, the driver tries each read once (error_limits.h): the copy's
// retry plan decides the rest, and a retry of a track reads only the blocks that failed
// before in this run; the driver's own limits are put back when the drive is let go.
class LinuxFloppyDrive final : public Drive {
public:
    LinuxFloppyDrive(std::unique_ptr<FloppyDevice> device, FloppyNode node);
    ~LinuxFloppyDrive() override;
    LinuxFloppyDrive(const LinuxFloppyDrive&) = delete;
    LinuxFloppyDrive& operator=(const LinuxFloppyDrive&) = delete;

    std::optional<SectorId> FindSectorHeader(int physicalCylinder, int side,
                                             DataRate rate) override;
    std::optional<OtherTrackFormat> FindOtherFormat(int physicalCylinder, int side) override;
    TrackData ReadTrack(const TrackAddress& address, DataRate rate) override;
    void FormatTrack(int physicalCylinder, int side, DataRate rate,
                     std::span<const SectorId> headers) override;
    std::array<SectorStatus, kSectorsPerTrack>
    WriteTrack(const TrackAddress& address, DataRate rate,
               std::span<const std::uint8_t, kTrackSize> data) override;
    void Recalibrate() override;
    bool IsWriteProtected() override;
    void Finish() override;
    DiskChange CheckDiskChange() override;
    // As far as the driver lets a geometry reach: the drive type's tracks (83 for 3.5" and
    // 1.2 MB drives, 40 for 360 KB ones). More needs FDSETDRVPRM, which only root may call.
    int CylindersReachable() const override { return driveTracks_; }
    std::chrono::milliseconds DiskChangeInterval() const override;

private:
    struct Placement {
        GeometryChoice choice;
        off_t offset = 0;
    };
    std::optional<Placement> Place(const TrackAddress& address, DataRate rate,
                                   Interleave interleave) const;
    bool Reachable(const TrackAddress& address) const;
    void Use(const GeometryChoice& choice);
    void Flush();
    void ConfirmDiskStayed();
    void StartFreshPass(off_t track);
    Interleave CurrentInterleave() const;
    bool ReadDirect(off_t offset, std::span<std::uint8_t> into);
    bool ReadsPcSector(const floppy_struct& geometry, int physicalCylinder, int sector);
    void Check(int result, FloppyCall call) const;
    floppy_drive_struct Poll();
    floppy_drive_struct PolledState();
    DiskChange LookForDiskChange();

    // The blocks of one track that read in this run, under one geometry: a retry of it reads
    // the others only. Forgotten when the track is written or formatted, when another track
    // is read, and at any sign of a disk change.
    struct ReadBefore {
        GeometryChoice choice;
        off_t offset = 0;
        std::array<bool, kTrackSize / 512> good{};
        std::array<std::uint8_t, kTrackSize> bytes{};
    };
    ReadBefore* ReadBeforeOf(const Placement& placement);
    void Remember(const Placement& placement, const TrackData& track);
    TrackData ReadBlocks(const Placement& placement, ReadBefore* before);

    std::unique_ptr<FloppyDevice> device_;
    FloppyNode node_;
    int driveTracks_ = 0;
    std::optional<GeometryChoice> geometry_;
    std::set<off_t> touchedSinceFlush_;
    bool formatting_ = false;
    std::optional<floppy_max_errors> driverLimits_; // set while the program's are in force
    std::vector<ReadBefore> readBefore_;
    DirectBuffer buffer_;
    // The looks for a disk change in a row that found what the one before had found.
    int quietLooks_ = 0;
    std::optional<DiskChange> lastLook_;
};
