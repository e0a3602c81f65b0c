#pragma once

#include "disk_clock.h"
#include "floppy_device.h"
#include "model_disk.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the device node of the drive is.
enum class NodeKind {
    FloppyDriver, // block major 2, the driver loaded
    Missing,      // no node: the driver isn't loaded (devtmpfs drops the node with it)
    StaleNode,    // a node without a driver behind it
    UsbDisk,      // a USB floppy drive: a SCSI disk, block major 8
};

struct DriverSetup {
    NodeKind node = NodeKind::FloppyDriver;
    bool accessible = true; // the user may open the node
    int driveTracks = 83;   // what FDGETDRVPRM says (3.5" and 1.2 MB drives)
};

// One floppy drive behind the Linux floppy driver (drivers/block/floppy.c, kernel 6.1), as
// far as its block interface shows it: FDSETPRM geometries with the sector size from the
// rate bits, FD_SWAPSIDES and FD_STRETCH; reads and writes at the offsets a geometry gives,
// failing with EIO when the controller finds no header matching C, H (the geometry's logical
// head), R and N, or a CRC error; FDFMTTRK with the driver's own layout; the driver's track
// cache, keyed on the cylinder and dropped by FDFLUSH but not by FDSETPRM; the drive flags
// FDPOLLDRVSTAT reports, from the driver's start on and across programs, with the drive's
// disk-change line behind them; the geometry forgotten at a disk change, and the driver's
// own format sensing at an FDFLUSH without one; and the error numbers the driver gives. It
// records every call, so tests can read the sequence back.
class FloppyDriverModel {
public:
    // The driver has just started: the disk, if any, was in the drive at boot.
    explicit FloppyDriverModel(std::optional<ModelDisk> disk, DriverSetup setup = {});

    // A device as one program sees it; open it to take the drive.
    std::unique_ptr<FloppyDevice> NewDevice();
    // Another program has the drive open without O_EXCL (udev probing, say).
    void OpenElsewhere() { ++otherOpeners_; }
    // The disk is taken out (none) or one is put in: the drive's disk-change line goes
    // active and stays so until the head steps with a disk in the drive.
    void ChangeDisk(std::optional<ModelDisk> disk);

    std::optional<ModelDisk>& Disk() { return disk_; }
    // What FDGETPRM reads back: the last geometry FDSETPRM took.
    const std::optional<floppy_struct>& CurrentGeometry() const { return geometry_; }
    // What FDGETMAXERRS reads: the driver's limits on its own retries, Debian's until a
    // program sets others; they stay with the drive when the program ends.
    const floppy_max_errors& ErrorLimits() const { return errorLimits_; }
    const std::vector<std::string>& Calls() const { return calls_; }
    // The controller commands that move data, as the driver would send them: one READ DATA
    // per read that its track buffer doesn't answer, one WRITE DATA per write, one FORMAT
    // TRACK per track, each as "NAME at=CYLINDER field=value ...", and "AUTODETECT block=0"
    // for the driver's own format sensing. The driver's own tries of a failing command are not
    // repeated here.
    const std::vector<std::string>& Commands() const { return commands_; }
    double Seconds() const { return clock_.Seconds(); }

private:
    friend class ModelDevice;
    struct TrackCache {
        int track = -1;
        int first = 0;
        int end = 0;
        std::vector<std::uint8_t> bytes;
    };

    // The driver's record of the drive (drive_state[] in floppy.c): its flags and where it
    // believes the head is, with NO_TRACK and the two NEED_..._RECAL values below 0.
    static constexpr int kNoTrack = -1;
    static constexpr int kNeedTwoRecalibrations = -3;
    struct DriveRecord {
        unsigned long flags = FD_DISK_NEWCHANGE | FD_DISK_CHANGED | FD_VERIFY; // at its start
        int track = kNeedTwoRecalibrations;
        bool transferred = false; // maxblock: data moved since the last revalidation
    };

    // Where a 512-byte block of the device lies under the current geometry.
    struct BlockPlace {
        int track = 0; // the geometry's cylinder, and the header's C
        int head = 0;  // the geometry's logical head, and the header's H
        int inTrack = 0;
        int cylinder = 0; // physical
        int physicalHead = 0;
    };

    void Log(std::string call) { calls_.push_back(std::move(call)); }
    int Open(const std::string& path, int flags, bool& exclusive);
    void Close(bool exclusive);
    int CheckGeometry(const floppy_struct& geometry) const;
    int BlocksPerCylinder() const { return int(geometry_->sect * geometry_->head); }
    long Read(std::span<std::uint8_t> buffer, off_t offset, int flags);
    long Write(std::span<const std::uint8_t> buffer, off_t offset, int flags);
    int Format(const format_descr& track);
    int ValidTransfer(const void* data, std::size_t length, off_t offset, int flags) const;
    std::string TransferCommand(const char* name, int block) const;
    bool Cached(int block) const;
    bool FillCache(int block, int end, bool& crcError);
    void StoreInCache(int block, std::span<const std::uint8_t> bytes);
    BlockPlace Locate(int block) const;
    // The sectors of one block on the disk, for reading or writing; null when one is missing.
    std::vector<ModelSector*> SectorsOfBlock(int block);
    void Poll();
    bool PrepareCommand(std::optional<int> cylinder);
    bool SenseDiskChange();
    void ForgetGeometryIfChanged();
    bool StartRequest();
    void SeekDriver(int cylinder);
    void StepHead(int cylinder);
    void CheckWriteProtection();
    void Revalidate();

    std::optional<ModelDisk> disk_;
    DriverSetup setup_;
    std::optional<floppy_struct> geometry_;
    bool geometryDropped_ = false; // a change was seen; the request under way still has it
    TrackCache cache_;
    DriveRecord record_;
    // DSKCHG. A disk in the drive at boot starts with it reset: the first poll would reset
    // it anyway, and the tests that read at once need no poll first.
    bool changeLine_;
    int headCylinder_ = 0;
    DiskClock clock_;
    floppy_max_errors errorLimits_{3, 1, 2, 0, 2}; // default_drive_params[] for every drive type
    std::vector<std::string> calls_;
    std::vector<std::string> commands_;
    int openers_ = 0;
    int otherOpeners_ = 0;
    bool exclusiveHeld_ = false;
};

// How the model writes an FDSETPRM call into its record.
std::string SetGeometryCall(const floppy_struct& geometry);
// And an FDSETMAXERRS call.
std::string SetErrorLimitsCall(const floppy_max_errors& limits);
