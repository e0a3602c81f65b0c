#pragma once

#include "data_rate.h"
#include "scp_image.h"
#include "trdos_geometry.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One sector header as it is recorded on the disk.
struct SectorId {
    int cylinder = 0;
    int head = 0;
    int sector = 1;
    int sizeCode = kTrDosSizeCode;
    bool operator==(const SectorId&) const = default;
};

// A track recorded in another layout than TR-DOS's 16 sectors of 256 bytes, as far as its
// headers tell: a PC disk, say.
struct OtherTrackFormat {
    DataRate rate = DataRate::Kbps250;
    int sectorSize = 512;
    int sectorsPerTrack = 0;
};

// Where a track is and what its sector headers say. The physical cylinder differs from the
// ID cylinder when a 40-track disk sits in an 80-track drive (double stepping); the ID head
// byte differs from the side on TR-DOS disks, whose second side says head 0.
struct TrackAddress {
    int physicalCylinder = 0;
    int side = 0;
    int idCylinder = 0;
    int idHead = 0;
};

enum class SectorStatus {
    Ok,
    CrcError, // the data field was found but its CRC is wrong
    NotFound, // no header with this cylinder, head byte and number (or no data mark)
    Failed,   // any other read failure
};

// How a sector read from flux (FluxDrive) came to be what it is: read whole from one
// revolution, put together from several where none read whole, or with one wrong bit found
// and mended through its CRC; a sector that stays bad is weak where the revolutions read some
// of its bits both ways (copy protection, or a dying disk). A floppy controller gives none of
// this: its sectors are all Read.
struct SectorRecovery {
    enum class Kind { Read, Combined, Mended, Weak };
    Kind kind = Kind::Read;
    int revolutions = 1; // the revolutions its bytes come from
    int mendedBit = -1;  // Mended: the bit, counted from the data field's first data bit
    bool operator==(const SectorRecovery&) const = default;
};

// Sectors 1..16 of one track in number order, each with what became of it.
struct TrackData {
    std::array<std::uint8_t, kTrackSize> bytes{};
    std::array<SectorStatus, kSectorsPerTrack> status{};
    std::array<SectorRecovery, kSectorsPerTrack> recovery{};

    std::span<std::uint8_t, kSectorSize> Sector(int number) {
        return std::span<std::uint8_t, kSectorSize>(bytes.data() + (number - 1) * kSectorSize,
                                                    kSectorSize);
    }
    int GoodSectors() const {
        return int(std::count(status.begin(), status.end(), SectorStatus::Ok));
    }
};

// What a drive tells of its disk between two disks of a box: the one it read last is still in,
// there is none, or another one is in (which may be the same disk put in again). Rewritten:
// the disk the drive could not take (CheckDiskChange threw) was still being put in, and now
// is; a stand-in's file read while it was being written, say. A real drive never says so.
enum class DiskChange { Unchanged, NoDisk, Changed, Rewritten };

// What a copy does with the drive it opens: a pull only reads it, so a stand-in is read in
// place; a push formats and writes it.
enum class DriveUse { Read, ReadAndWrite };

// A floppy drive (or something that stands in for one) as the copy procedures use it.
// Holding a Drive means holding the drive alone: whoever creates one takes exclusive access
// and refuses with DriveFailure when another program has it. Drive-level trouble (no disk,
// controller failure, permission) is thrown as DriveFailure; per-sector trouble is a status.
class Drive {
public:
    virtual ~Drive() = default;

    // Any sector header that passes under the head of this track at this rate (READ ID).
    virtual std::optional<SectorId> FindSectorHeader(int physicalCylinder, int side,
                                                     DataRate rate) = 0;

    // For a track without TR-DOS headers: the other format it is recorded in, at the first
    // rate that finds one. None when no header of any size is found at any rate.
    virtual std::optional<OtherTrackFormat> FindOtherFormat(int physicalCylinder, int side) = 0;

    // Sectors 1..16 of a track whose headers carry the address's ID cylinder and head byte.
    virtual TrackData ReadTrack(const TrackAddress& address, DataRate rate) = 0;

    // Formats a track with these headers, in this physical order, 256-byte sectors.
    virtual void FormatTrack(int physicalCylinder, int side, DataRate rate,
                             std::span<const SectorId> headers) = 0;

    // Writes sectors 1..16 of a formatted track; the statuses tell which were written.
    virtual std::array<SectorStatus, kSectorsPerTrack>
    WriteTrack(const TrackAddress& address, DataRate rate,
               std::span<const std::uint8_t, kTrackSize> data) = 0;

    // Moves the head through cylinder 0 and back, for a fresh try at a stubborn track.
    virtual void Recalibrate() = 0;

    virtual bool IsWriteProtected() = 0;

    // Completes everything written so far; throws DriveFailure when that fails.
    virtual void Finish() = 0;

    // Between two disks: whether the disk was taken out or another one put in since the drive
    // was opened or last said Changed. After Changed, every other call works on the disk now
    // in the drive. Throws DriveFailure only for trouble with the drive itself; a file that
    // is no disk image in a stand-in's place, say (of FailureKind::DiskChangingInPlace when
    // that file had failed before and has changed in place since).
    virtual DiskChange CheckDiskChange() = 0;
    // How long to wait between two CheckDiskChange() calls: as often as the drive allows
    // without wearing it (the motor, the head).
    virtual std::chrono::milliseconds DiskChangeInterval() const = 0;

    // What the summary names the drive as beside its letter, where there is more to say: a
    // flux board's model and firmware. Empty for the others.
    virtual std::string Description() const { return {}; }

    // How many cylinders the head can reach: a disk formatted further is read only that far.
    virtual int CylindersReachable() const { return kMostCylinders; }

    // A drive that reads flux keeps every revolution it read of the disk in the drive: that
    // flux, as a flux file's tracks, since the drive was opened, the disk changed or the flux
    // was last taken. None for a drive that gives no flux worth keeping.
    virtual std::optional<ScpImage> TakeFlux() { return std::nullopt; }
    // The flux file an earlier pull of the disk in the drive left, for a drive that reads flux
    // to combine with what it reads now (a second pass). Ignored by the others, and where the
    // file can't be read.
    virtual void UseEarlierFlux(const std::string& /*path*/) {}
    // The earlier flux is of another disk after all: none of it may join what is read now.
    virtual void ForgetEarlierFlux() {}
    // What the drive forgave in the disk in it, for the summary: a flux file's defects that
    // did not stop it being read (a wrong checksum, say). None for most drives.
    virtual std::vector<std::string> Warnings() const { return {}; }
};
