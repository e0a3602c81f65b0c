#include "linux_floppy_drive.h"

#include "disk_watch_interval.h"
#include "error_limits.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/major.h>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 512;
constexpr int kBlocksPerTrack = kTrackSize / int(kBlockSize);
constexpr int kSectorsPerBlock = int(kBlockSize) / kSectorSize;

// O_NONBLOCK makes the driver skip its format autodetection, which no TR-DOS disk passes,
// and its disk checks, which this drive makes itself with better messages. O_EXCL makes a
// second program on the drive get EBUSY. O_DIRECT keeps the page cache out of every read.
constexpr int kOpenFlags = O_RDWR | O_NONBLOCK | O_EXCL | O_DIRECT | O_CLOEXEC;

// The driver keeps one of these set while the drive's disk-change line is active: always
// without a disk, and after a disk was put in until the head steps. FD_VERIFY alone is not
// enough: reading the drive status clears it, disk or not.
bool DiskChangePending(const floppy_drive_struct& state) {
    return (state.flags & (FD_VERIFY | FD_DISK_NEWCHANGE)) != 0;
}

} // namespace

LinuxFloppyDrive::LinuxFloppyDrive(std::unique_ptr<FloppyDevice> device, FloppyNode node)
    : device_(std::move(device)), node_(std::move(node)) {
    FloppyDevice::Node kind;
    Check(device_->Inspect(node_.path, kind), FloppyCall::Open);
    if (!kind.blockDevice || kind.major != FLOPPY_MAJOR) {
        throw NotFloppyDriverNode(node_);
    }
    Check(device_->Open(node_.path, kOpenFlags), FloppyCall::Open);
    floppy_drive_params parameters{};
    Check(device_->GetDriveParameters(parameters), FloppyCall::Control);
    driveTracks_ = parameters.tracks;
    PolledState();
    // Last: a constructor that throws runs no destructor to put the driver's limits back.
    floppy_max_errors limits{};
    Check(device_->GetErrorLimits(limits), FloppyCall::Control);
    Check(device_->SetErrorLimits(OneCommandPerRead(limits)), FloppyCall::Control);
    driverLimits_ = DriverLimits(limits);
}

// A copy that is cancelled ends here too: the signal only sets the cancel flag.
LinuxFloppyDrive::~LinuxFloppyDrive() {
    if (driverLimits_) {
        device_->SetErrorLimits(*driverLimits_); // nothing else to do if even this fails
    }
    device_->Close();
}

void LinuxFloppyDrive::Check(int result, FloppyCall call) const {
    if (result < 0) {
        throw FloppyCallFailure(node_, call, -result);
    }
}

floppy_drive_struct LinuxFloppyDrive::Poll() {
    floppy_drive_struct state{};
    Check(device_->PollDriveState(state), FloppyCall::Control);
    if ((state.flags & (FD_DISK_CHANGED | FD_VERIFY | FD_DISK_NEWCHANGE)) != 0) {
        readBefore_.clear(); // perhaps another disk
    }
    return state;
}

// A poll steps the head only in some states, so a disk just put in can still look like none.
// After FDRESET the driver recalibrates at the next poll, and the step resets the line when
// a disk is in: still pending then is how the driver itself knows there is no disk.
floppy_drive_struct LinuxFloppyDrive::PolledState() {
    floppy_drive_struct state = Poll();
    if (DiskChangePending(state)) {
        Check(device_->Reset(), FloppyCall::Control);
        state = Poll();
        if (DiskChangePending(state)) {
            throw NoDisk(node_);
        }
    }
    return state;
}

std::optional<LinuxFloppyDrive::Placement>
LinuxFloppyDrive::Place(const TrackAddress& address, DataRate rate,
                        Interleave interleave) const {
    const auto doubleStep = DoubleStepFor(address);
    const auto heads =
        LayoutFor(address.side, address.idHead,
                  geometry_ ? std::optional<HeadLayout>(geometry_->heads) : std::nullopt);
    if (!doubleStep || !heads) {
        return std::nullopt;
    }
    const GeometryChoice choice{rate, *heads, *doubleStep, interleave, driveTracks_};
    if (address.idCylinder >= AddressableCylinders(choice)) {
        throw CylinderOutOfReach(node_, address.idCylinder, AddressableCylinders(choice));
    }
    return Placement{choice, TrackOffset(*heads, address.idCylinder, address.side)};
}

bool LinuxFloppyDrive::Reachable(const TrackAddress& address) const {
    const auto doubleStep = DoubleStepFor(address);
    return doubleStep &&
           address.idCylinder <
               AddressableCylinders({DataRate::Kbps250, HeadLayout::OneHead, *doubleStep,
                                     kFormatInterleave, driveTracks_});
}

void LinuxFloppyDrive::Use(const GeometryChoice& choice) {
    if (geometry_ == choice) {
        return;
    }
    if (geometry_) {
        ConfirmDiskStayed(); // FDSETPRM's own poll would take a disk put in meanwhile
    }
    Check(device_->SetGeometry(BuildGeometry(choice)), FloppyCall::Control);
    geometry_ = choice;
    Flush();
}

// The driver forgets this program's geometry when it sees the disk-change line, and for the
// next transfer senses a format of its own (PC formats only). So FDGETPRM no longer giving
// this program's geometry means the disk was taken out or swapped while the copy went on:
// asked after a read, for the data read, and before a format or a write, for the disk now in
// the drive, which is someone else's.
void LinuxFloppyDrive::ConfirmDiskStayed() {
    floppy_struct current{};
    const int result = device_->GetGeometry(current);
    if (result == -ENODEV || (result == 0 && !SameGeometry(current, BuildGeometry(*geometry_)))) {
        throw DiskSwappedDuringCopy(node_);
    }
    Check(result, FloppyCall::Control);
}

void LinuxFloppyDrive::Flush() {
    Check(device_->Flush(), FloppyCall::Control);
    touchedSinceFlush_.clear();
}

void LinuxFloppyDrive::StartFreshPass(off_t track) {
    if (touchedSinceFlush_.contains(track)) {
        Flush();
    }
}

Interleave LinuxFloppyDrive::CurrentInterleave() const {
    return geometry_ ? geometry_->interleave : kFormatInterleave;
}

bool LinuxFloppyDrive::ReadDirect(off_t offset, std::span<std::uint8_t> into) {
    const long result = device_->ReadAt(into, offset);
    if (result < 0 && result != -EIO) {
        throw FloppyCallFailure(node_, FloppyCall::Read, int(-result));
    }
    return result == long(into.size());
}

// The block interface has no READ ID. A header counts as found when the track's first block
// (sectors 1 and 2) reads under an assumed header: cylinder byte = the physical cylinder or
// half of it (a 40-track disk in an 80-track drive), head byte 0, on side 1 also 1. So it
// finds only headers a TR-DOS or PC disk has, and misses a track whose sectors 1-2 are bad.
std::optional<SectorId> LinuxFloppyDrive::FindSectorHeader(int physicalCylinder, int side,
                                                           DataRate rate) {
    std::vector<int> idCylinders{physicalCylinder};
    if (physicalCylinder > 0 && physicalCylinder % 2 == 0) {
        idCylinders.push_back(physicalCylinder / 2);
    }
    const std::vector<int> headBytes = side == 0 ? std::vector<int>{0} : std::vector<int>{0, 1};
    for (int idCylinder : idCylinders) {
        for (int idHead : headBytes) {
            const TrackAddress address{physicalCylinder, side, idCylinder, idHead};
            // A cylinder the drive can't step to has no header to find.
            if (!Reachable(address)) {
                continue;
            }
            // Every candidate is an address some geometry reaches.
            const auto placement = Place(address, rate, CurrentInterleave()).value();
            Use(placement.choice);
            StartFreshPass(placement.offset);
            const bool found = ReadDirect(
                placement.offset, std::span<std::uint8_t>(buffer_.bytes.data(), kBlockSize));
            touchedSinceFlush_.insert(placement.offset);
            if (found) {
                return SectorId{idCylinder, idHead, 1};
            }
        }
    }
    return std::nullopt;
}

// The block interface has no READ ID either, so a PC disk is recognised by reading its
// 512-byte sectors: sector 1 at some rate, then the usual sector counts of PC formats upwards,
// until one is missing. Each miss costs the driver's retries (about a second), and there is
// at most one per rate that answers.
std::optional<OtherTrackFormat> LinuxFloppyDrive::FindOtherFormat(int physicalCylinder, int side) {
    constexpr int kPcSectorCounts[] = {8, 9, 10, 15, 18, 21};
    if (side != 0) {
        return std::nullopt; // the side-0 headers tell the format
    }
    std::optional<OtherTrackFormat> found;
    for (DataRate rate : RateProbeOrder(DataRate::Kbps250)) {
        const floppy_struct geometry =
            PcSectorGeometry(rate, kPcSectorCounts[std::size(kPcSectorCounts) - 1], driveTracks_);
        if (physicalCylinder >= int(geometry.track)) {
            break;
        }
        Check(device_->SetGeometry(geometry), FloppyCall::Control);
        geometry_.reset(); // the copy's own geometry has to be set again
        if (!ReadsPcSector(geometry, physicalCylinder, 1)) {
            continue;
        }
        found = OtherTrackFormat{rate, 512, 1};
        for (int sectors : kPcSectorCounts) {
            if (!ReadsPcSector(geometry, physicalCylinder, sectors)) {
                break;
            }
            found->sectorsPerTrack = sectors;
        }
        break;
    }
    Flush();
    return found;
}

bool LinuxFloppyDrive::ReadsPcSector(const floppy_struct& geometry, int physicalCylinder,
                                     int sector) {
    Flush(); // each look goes to the disk, not to the driver's track buffer
    const off_t offset = (off_t(physicalCylinder) * geometry.sect + sector - 1) * off_t(kBlockSize);
    return ReadDirect(offset, std::span<std::uint8_t>(buffer_.bytes.data(), kBlockSize));
}

// One O_DIRECT read of the whole track is one multi-sector command for the controller: 2.5
// turns of the disk on a 2:1 track. Only a failed track is re-read block by block, and a
// retry of it only the blocks still missing.
TrackData LinuxFloppyDrive::ReadTrack(const TrackAddress& address, DataRate rate) {
    TrackData track;
    track.status.fill(SectorStatus::NotFound);
    const auto placement = Place(address, rate, CurrentInterleave());
    if (!placement) {
        return track;
    }
    Use(placement->choice);
    ReadBefore* before = ReadBeforeOf(*placement);
    if (before == nullptr) {
        StartFreshPass(placement->offset);
        const bool whole = ReadDirect(placement->offset, buffer_.bytes);
        touchedSinceFlush_.insert(placement->offset);
        ConfirmDiskStayed(); // before the retries: each would cost the driver's format sensing
        if (whole) {
            track.bytes = buffer_.bytes;
            track.status.fill(SectorStatus::Ok);
            readBefore_.clear();
            return track;
        }
    }
    track = ReadBlocks(*placement, before);
    ConfirmDiskStayed();
    Remember(*placement, track);
    return track;
}

// What this run read of the track before under the same geometry, when anything at all.
LinuxFloppyDrive::ReadBefore* LinuxFloppyDrive::ReadBeforeOf(const Placement& placement) {
    std::erase_if(readBefore_,
                  [&](const ReadBefore& before) { return before.offset != placement.offset; });
    for (ReadBefore& before : readBefore_) {
        if (before.choice == placement.choice && std::ranges::find(before.good, true) !=
                                                     before.good.end()) {
            return &before;
        }
    }
    return nullptr;
}

void LinuxFloppyDrive::Remember(const Placement& placement, const TrackData& track) {
    auto before = std::ranges::find_if(readBefore_, [&](const ReadBefore& known) {
        return known.choice == placement.choice;
    });
    if (before == readBefore_.end()) {
        before = readBefore_.insert(readBefore_.end(), {placement.choice, placement.offset});
    }
    for (int block = 0; block < kBlocksPerTrack; ++block) {
        if (track.status[std::size_t(block * kSectorsPerBlock)] == SectorStatus::Ok) {
            before->good[std::size_t(block)] = true;
            std::copy_n(track.bytes.begin() + long(block) * long(kBlockSize), kBlockSize,
                        before->bytes.begin() + long(block) * long(kBlockSize));
        }
    }
}

// EIO names no sector: each 512-byte block is read on its own (a retry, so flushed first),
// except those that read before. A block that stays bad costs both of its sectors.
TrackData LinuxFloppyDrive::ReadBlocks(const Placement& placement, ReadBefore* before) {
    TrackData track;
    track.status.fill(SectorStatus::NotFound);
    StartFreshPass(placement.offset);
    int goodBlocks = 0;
    for (int block = 0; block < kBlocksPerTrack; ++block) {
        const std::size_t start = std::size_t(block) * kBlockSize;
        const bool readBefore = before != nullptr && before->good[std::size_t(block)];
        if (readBefore) {
            std::copy_n(before->bytes.begin() + long(start), kBlockSize,
                        buffer_.bytes.begin() + long(start));
        }
        if (readBefore ||
            ReadDirect(placement.offset + off_t(start),
                       std::span<std::uint8_t>(buffer_.bytes.data() + start, kBlockSize))) {
            std::copy_n(buffer_.bytes.begin() + long(start), kBlockSize,
                        track.bytes.begin() + long(start));
            std::fill_n(track.status.begin() + block * kSectorsPerBlock, kSectorsPerBlock,
                        SectorStatus::Ok);
            ++goodBlocks;
        }
    }
    touchedSinceFlush_.insert(placement.offset);
    // No block at all is what a wrong head or cylinder byte gives: the headers don't match,
    // and the copy then tries the other head byte. Some blocks: the headers are there and
    // the rest failed for another reason, a CRC error most often.
    const SectorStatus failed = goodBlocks == 0 ? SectorStatus::NotFound : SectorStatus::Failed;
    std::replace(track.status.begin(), track.status.end(), SectorStatus::NotFound, failed);
    return track;
}

void LinuxFloppyDrive::FormatTrack(int physicalCylinder, int side, DataRate rate,
                                   std::span<const SectorId> headers) {
    const auto interleave = DriverInterleave(headers);
    const auto placement =
        interleave ? Place({physicalCylinder, side, headers[0].cylinder, headers[0].head}, rate,
                           *interleave)
                   : std::nullopt;
    if (!placement) {
        throw HeadersNotFormattable(node_);
    }
    Use(placement->choice);
    ConfirmDiskStayed();
    readBefore_.clear();
    if (!formatting_) {
        Check(device_->BeginFormat(), FloppyCall::Format);
        formatting_ = true;
    }
    const format_descr track{0, FormatHead(placement->choice.heads, side),
                             unsigned(headers[0].cylinder)};
    Check(device_->FormatTrack(track), FloppyCall::Format);
}

std::array<SectorStatus, kSectorsPerTrack>
LinuxFloppyDrive::WriteTrack(const TrackAddress& address, DataRate rate,
                             std::span<const std::uint8_t, kTrackSize> data) {
    std::array<SectorStatus, kSectorsPerTrack> status{};
    const auto placement = Place(address, rate, CurrentInterleave());
    if (!placement) {
        status.fill(SectorStatus::NotFound);
        return status;
    }
    Use(placement->choice);
    ConfirmDiskStayed();
    readBefore_.clear();
    std::ranges::copy(data, buffer_.bytes.begin());
    const long result = device_->WriteAt(buffer_.bytes, placement->offset);
    touchedSinceFlush_.insert(placement->offset);
    if (result < 0 && result != -EIO) {
        throw FloppyCallFailure(node_, FloppyCall::Write, int(-result));
    }
    status.fill(result == kTrackSize ? SectorStatus::Ok : SectorStatus::Failed);
    return status;
}

// FDRESET resets the controller, after which the driver recalibrates before its next seek.
void LinuxFloppyDrive::Recalibrate() { Check(device_->Reset(), FloppyCall::Control); }

bool LinuxFloppyDrive::IsWriteProtected() {
    return (PolledState().flags & FD_DISK_WRITABLE) == 0;
}

void LinuxFloppyDrive::Finish() {
    if (formatting_) {
        Check(device_->EndFormat(), FloppyCall::Format);
        formatting_ = false;
        touchedSinceFlush_.clear();
    }
}

// The disk-change line goes active when the disk is taken out and stays so until the head
// steps with a disk in, which a poll itself may do. So the driver's FD_DISK_CHANGED (set when
// it saw the line active after data had moved, cleared by FDFLUSH) tells a swap the poll
// already settled; a line still active after a reset (a recalibration, which steps) is an
// empty drive.
DiskChange LinuxFloppyDrive::LookForDiskChange() {
    floppy_drive_struct state = Poll();
    if (DiskChangePending(state)) {
        Check(device_->Reset(), FloppyCall::Control);
        if (DiskChangePending(Poll())) {
            return DiskChange::NoDisk;
        }
    } else if ((state.flags & FD_DISK_CHANGED) == 0) {
        return DiskChange::Unchanged;
    }
    // The driver dropped the geometry with the change, and an FDFLUSH without one makes it
    // sense the format itself: reads of block 0 in PC formats, one at 300 kbit/s in a 1.2 MB
    // drive. So a geometry is set again before the flush that clears FD_DISK_CHANGED.
    const GeometryChoice last = geometry_.value_or(
        GeometryChoice{DataRate::Kbps250, HeadLayout::TwoHeads, false, kFormatInterleave,
                       driveTracks_});
    geometry_.reset();
    Use(last);
    return DiskChange::Changed;
}

DiskChange LinuxFloppyDrive::CheckDiskChange() {
    const DiskChange look = LookForDiskChange();
    quietLooks_ = look == lastLook_ && look != DiskChange::Changed ? quietLooks_ + 1 : 0;
    lastLook_ = look;
    return look;
}

std::chrono::milliseconds LinuxFloppyDrive::DiskChangeInterval() const {
    return DiskWatchInterval(quietLooks_);
}
