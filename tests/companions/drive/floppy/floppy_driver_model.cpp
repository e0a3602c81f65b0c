#include "floppy_driver_model.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>

namespace {

constexpr int kBlockSize = 512;

std::string Hex(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

std::string FlagNames(int flags) {
    const int access = flags & O_ACCMODE;
    std::string names = access == O_RDWR ? "O_RDWR" : access == O_WRONLY ? "O_WRONLY" : "O_RDONLY";
    for (auto [flag, name] : {std::pair{O_NONBLOCK, "O_NONBLOCK"}, {O_EXCL, "O_EXCL"},
                              {O_DIRECT, "O_DIRECT"}, {O_CLOEXEC, "O_CLOEXEC"}}) {
        if ((flags & flag) != 0) {
            names += std::string("|") + name;
        }
    }
    return names;
}

bool Writable(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

int SizeCode(const floppy_struct& geometry) { return FD_SIZECODE(&geometry); }

int PhysicalHead(const floppy_struct& geometry, int head) {
    return int((geometry.stretch & FD_SWAPSIDES) >> 1) ^ head;
}

int PhysicalCylinder(const floppy_struct& geometry, int track) {
    return track << (geometry.stretch & FD_STRETCH);
}

// setup_format_params(): where each sector number goes around the track.
std::vector<int> DriverFormatOrder(const floppy_struct& geometry, const format_descr& request) {
    const int count = int(geometry.sect << 2 >> SizeCode(geometry));
    const int headShift = (count + 5) / 6;
    const int trackShift = 2 * headShift + 3;
    const int interleave = geometry.fmt_gap < 0x22 ? 2 : 1;
    std::vector<int> slots(std::size_t(count), 0);
    int n = int(trackShift * request.track + headShift * request.head) % count;
    for (int sector = 1; sector <= count; ++sector) {
        slots[std::size_t(n)] = sector;
        if (sector == count) {
            break; // the driver looks on for a free slot here and reads past its table
        }
        n = (n + interleave) % count;
        if (slots[std::size_t(n)] != 0) {
            ++n;
            if (n >= count) {
                n -= count;
                while (slots[std::size_t(n)] != 0) {
                    ++n;
                }
            }
        }
    }
    return slots;
}

} // namespace

std::string SetGeometryCall(const floppy_struct& geometry) {
    return "FDSETPRM size=" + std::to_string(geometry.size) +
           " sect=" + std::to_string(geometry.sect) + " head=" + std::to_string(geometry.head) +
           " track=" + std::to_string(geometry.track) + " stretch=" + Hex(geometry.stretch) +
           " gap=" + Hex(geometry.gap) + " rate=" + Hex(geometry.rate) +
           " fmt_gap=" + Hex(geometry.fmt_gap);
}

std::string SetErrorLimitsCall(const floppy_max_errors& limits) {
    return "FDSETMAXERRS abort=" + std::to_string(limits.abort) +
           " read_track=" + std::to_string(limits.read_track) +
           " reset=" + std::to_string(limits.reset) + " recal=" + std::to_string(limits.recal) +
           " reporting=" + std::to_string(limits.reporting);
}

// One program's descriptor on the drive.
class ModelDevice final : public FloppyDevice {
public:
    explicit ModelDevice(FloppyDriverModel& model) : model_(model) {}
    ~ModelDevice() override { Close(); }
    ModelDevice(const ModelDevice&) = delete;
    ModelDevice& operator=(const ModelDevice&) = delete;

    int Inspect(const std::string& path, Node& node) override {
        model_.Log("stat " + path);
        switch (model_.setup_.node) {
        case NodeKind::Missing:
            return -ENOENT;
        case NodeKind::UsbDisk:
            node = {true, 8};
            return 0;
        case NodeKind::FloppyDriver:
        case NodeKind::StaleNode:
            break;
        }
        node = {true, 2};
        return 0;
    }
    int Open(const std::string& path, int flags) override {
        const int result = model_.Open(path, flags, exclusive_);
        if (result == 0) {
            flags_ = flags;
            open_ = true;
        }
        return result;
    }
    void Close() override {
        if (open_) {
            model_.Log("close");
            model_.Close(exclusive_);
            open_ = false;
        }
    }

    int GetDriveParameters(floppy_drive_params& parameters) override {
        model_.Log("FDGETDRVPRM");
        parameters = {};
        parameters.tracks = static_cast<unsigned char>(model_.setup_.driveTracks);
        return Descriptor();
    }
    int PollDriveState(floppy_drive_struct& state) override {
        model_.Log("FDPOLLDRVSTAT");
        if (!open_) {
            return -EBADF;
        }
        model_.Poll();
        state = {};
        state.flags = model_.record_.flags;
        return 0;
    }
    int SetGeometry(const floppy_struct& geometry) override {
        model_.Log(SetGeometryCall(geometry));
        if (const int refused = WriteIoctl(); refused != 0) {
            return refused;
        }
        if (const int invalid = model_.CheckGeometry(geometry); invalid != 0) {
            return invalid;
        }
        // set_geometry() polls first, so that a change it notices does not drop the geometry
        // just set. Its own test for dropping the cache compares the wrong fields; the model
        // never drops it here, so only FDFLUSH does.
        model_.Poll();
        model_.geometry_ = geometry;
        return 0;
    }
    // FDGETPRM: poll_drive() without a disk needed, which looks at the line (a change drops
    // the geometry) and no more; then the geometry, or ENODEV without one.
    int GetGeometry(floppy_struct& geometry) override {
        model_.Log("FDGETPRM");
        if (!open_) {
            return -EBADF;
        }
        model_.record_.flags |= FD_DISK_NEWCHANGE;
        model_.SenseDiskChange();
        model_.ForgetGeometryIfChanged();
        if (!model_.geometry_) {
            return -ENODEV;
        }
        geometry = *model_.geometry_;
        return 0;
    }
    int Flush() override { return Revalidate("FDFLUSH"); }
    int EndFormat() override { return Revalidate("FDFMTEND"); }
    int Reset() override {
        model_.Log("FDRESET");
        if (const int refused = WriteIoctl(); refused != 0) {
            return refused;
        }
        model_.clock_.Recalibrate();
        model_.record_.track = FloppyDriverModel::kNeedTwoRecalibrations;
        return 0;
    }
    int BeginFormat() override {
        model_.Log("FDFMTBEG");
        if (const int refused = WriteIoctl(); refused != 0) {
            return refused;
        }
        // A poll, then the flags: an empty drive that has been polled before has lost
        // FD_VERIFY and reads as protected.
        model_.Poll();
        if ((model_.record_.flags & FD_VERIFY) != 0) {
            return -ENODEV;
        }
        return (model_.record_.flags & FD_DISK_WRITABLE) == 0 ? -EROFS : 0;
    }
    int GetErrorLimits(floppy_max_errors& limits) override {
        model_.Log("FDGETMAXERRS");
        limits = model_.errorLimits_;
        return Descriptor();
    }
    int SetErrorLimits(const floppy_max_errors& limits) override {
        model_.Log(SetErrorLimitsCall(limits));
        if (const int refused = WriteIoctl(); refused != 0) {
            return refused;
        }
        model_.errorLimits_ = limits;
        return 0;
    }
    int FormatTrack(const format_descr& track) override {
        model_.Log("FDFMTTRK head=" + std::to_string(track.head) +
                   " track=" + std::to_string(track.track));
        if (const int refused = WriteIoctl(); refused != 0) {
            return refused;
        }
        const int result = model_.Format(track);
        model_.ForgetGeometryIfChanged();
        return result;
    }

    long ReadAt(std::span<std::uint8_t> buffer, off_t offset) override {
        model_.Log("pread " + std::to_string(buffer.size()) + " @ " + Hex(offset));
        const long result = open_ ? model_.Read(buffer, offset, flags_) : -EBADF;
        model_.ForgetGeometryIfChanged();
        return result;
    }
    long WriteAt(std::span<const std::uint8_t> buffer, off_t offset) override {
        model_.Log("pwrite " + std::to_string(buffer.size()) + " @ " + Hex(offset));
        const long result = open_ ? model_.Write(buffer, offset, flags_) : -EBADF;
        model_.ForgetGeometryIfChanged();
        return result;
    }

private:
    int Descriptor() const { return open_ ? 0 : -EBADF; }
    // fd_locked_ioctl(): commands with bit 0x40 need a descriptor open for writing.
    int WriteIoctl() const {
        if (!open_) {
            return -EBADF;
        }
        return Writable(flags_) ? 0 : -EPERM;
    }
    int Revalidate(const char* call) {
        model_.Log(call);
        if (const int refused = WriteIoctl(); refused != 0) {
            return refused;
        }
        model_.Revalidate();
        return 0;
    }

    FloppyDriverModel& model_;
    bool open_ = false;
    bool exclusive_ = false;
    int flags_ = 0;
};

FloppyDriverModel::FloppyDriverModel(std::optional<ModelDisk> disk, DriverSetup setup)
    : disk_(std::move(disk)), setup_(setup), changeLine_(!disk_) {}

std::unique_ptr<FloppyDevice> FloppyDriverModel::NewDevice() {
    return std::make_unique<ModelDevice>(*this);
}

void FloppyDriverModel::ChangeDisk(std::optional<ModelDisk> disk) {
    disk_ = std::move(disk);
    changeLine_ = true;
}

// poll_drive(): FD_DISK_NEWCHANGE says "look at the line", then a command without transfer.
void FloppyDriverModel::Poll() {
    record_.flags |= FD_DISK_NEWCHANGE;
    PrepareCommand(std::nullopt);
    ForgetGeometryIfChanged();
}

// floppy_ready() and seek_floppy() before a command that needs a disk: recalibrate when the
// head's place is unknown, seek away from the wanted cylinder after a change (a step resets
// the line when a disk is in), read the write protection, then seek to the wanted cylinder.
// False when the driver finds no disk: the line is still active after an effective seek.
bool FloppyDriverModel::PrepareCommand(std::optional<int> cylinder) {
    const int wanted = cylinder.value_or(0);
    SenseDiskChange();
    for (;;) {
        if ((record_.flags & FD_DISK_NEWCHANGE) == 0 && SenseDiskChange()) {
            record_.flags |= FD_DISK_CHANGED;
            return false;
        }
        if (record_.track < kNoTrack) {
            StepHead(0); // RECALIBRATE
            record_.track = 0;
        } else if ((record_.flags & FD_DISK_NEWCHANGE) != 0 &&
                   (record_.track == kNoTrack || record_.track == wanted)) {
            SeekDriver(wanted == 0 ? 1 : wanted - 1);
        } else {
            CheckWriteProtection();
            if (!cylinder || *cylinder == record_.track) {
                return true;
            }
            SeekDriver(*cylinder);
        }
        SenseDiskChange();
    }
}

// disk_change(): an active line sets FD_VERIFY (and FD_DISK_CHANGED once data has moved) and
// forgets the geometry FDSETPRM set (keep_data 1), for the requests after the one under way;
// a quiet one clears FD_DISK_NEWCHANGE.
bool FloppyDriverModel::SenseDiskChange() {
    if (!changeLine_) {
        record_.flags &= ~FD_DISK_NEWCHANGE;
        return false;
    }
    record_.flags |= FD_VERIFY;
    if (record_.transferred) {
        record_.flags |= FD_DISK_CHANGED;
    }
    geometryDropped_ = true;
    return true;
}

void FloppyDriverModel::ForgetGeometryIfChanged() {
    if (geometryDropped_) {
        geometry_.reset();
        geometryDropped_ = false;
    }
}

// redo_fd_request(): a request takes the geometry the driver has, then looks at the line. A
// change seen after data had moved fails it ("disk absent or changed during operation");
// without a geometry the driver autodetects, and no standard PC format fits TR-DOS.
bool FloppyDriverModel::StartRequest() {
    ForgetGeometryIfChanged();
    const bool hasGeometry = geometry_.has_value();
    SenseDiskChange();
    if ((record_.flags & FD_DISK_CHANGED) != 0 || !hasGeometry) {
        clock_.FailedCommand(errorLimits_, DiskClock::Failure::NotFound);
        return false;
    }
    return true;
}

// seek_interrupt(): a seek that moved the head clears FD_DISK_NEWCHANGE.
void FloppyDriverModel::SeekDriver(int cylinder) {
    StepHead(cylinder);
    if (record_.track >= 0 && record_.track != cylinder) {
        record_.flags &= ~FD_DISK_NEWCHANGE;
    }
    record_.track = cylinder;
}

void FloppyDriverModel::StepHead(int cylinder) {
    if (cylinder != headCylinder_ && disk_) {
        changeLine_ = false;
    }
    headCylinder_ = cylinder;
    clock_.Seek(cylinder);
}

// check_wp(): SENSE DRIVE STATUS once per FD_VERIFY, with or without a disk. An empty drive
// reads as protected, as on many real drives and on QEMU's.
void FloppyDriverModel::CheckWriteProtection() {
    if ((record_.flags & FD_VERIFY) == 0) {
        return;
    }
    record_.flags &= ~(FD_VERIFY | FD_NEED_TWADDLE | FD_DISK_WRITABLE);
    if (disk_ && !disk_->writeProtected) {
        record_.flags |= FD_DISK_WRITABLE;
    }
}

// FDFLUSH and FDFMTEND: invalidate_drive() and floppy_revalidate(). The track cache goes; with
// no geometry the driver senses the format itself (__floppy_read_block_0: block 0 read in each
// of the drive type's autodetected formats, none of which a TR-DOS disk has), and otherwise,
// after a change, it polls the drive again.
void FloppyDriverModel::Revalidate() {
    ForgetGeometryIfChanged();
    const bool changed = (record_.flags & (FD_DISK_CHANGED | FD_VERIFY)) != 0;
    cache_ = {};
    record_.transferred = false;
    record_.flags &= ~FD_DISK_CHANGED;
    if (!geometry_) {
        commands_.push_back("AUTODETECT block=0");
        clock_.FailedCommand(errorLimits_, DiskClock::Failure::NotFound);
    } else if (changed) {
        Poll();
    }
}

int FloppyDriverModel::Open(const std::string& path, int flags, bool& exclusive) {
    Log("open " + path + " " + FlagNames(flags));
    if (setup_.node == NodeKind::Missing) {
        return -ENOENT;
    }
    if (setup_.node == NodeKind::StaleNode) {
        return -ENXIO;
    }
    if (!setup_.accessible) {
        return -EACCES;
    }
    if ((flags & O_EXCL) != 0 && exclusiveHeld_) {
        return -EBUSY;
    }
    // floppy_open() without O_NONBLOCK: no disk, or a write open of a protected one, fails.
    if ((flags & O_NONBLOCK) == 0) {
        if (!disk_) {
            return -ENXIO;
        }
        if (Writable(flags) && disk_->writeProtected) {
            return -EROFS;
        }
    }
    exclusive = (flags & O_EXCL) != 0;
    exclusiveHeld_ = exclusiveHeld_ || exclusive;
    ++openers_;
    return 0;
}

void FloppyDriverModel::Close(bool exclusive) {
    --openers_;
    if (exclusive) {
        exclusiveHeld_ = false;
    }
}

// set_geometry()'s checks.
int FloppyDriverModel::CheckGeometry(const floppy_struct& geometry) const {
    const bool valid =
        int(geometry.sect) > 0 && int(geometry.head) > 0 && int(geometry.track) > 0 &&
        static_cast<unsigned char>(geometry.sect << 2 >> SizeCode(geometry)) != 0 &&
        int(geometry.track) <= setup_.driveTracks >> (geometry.stretch & FD_STRETCH) &&
        (geometry.stretch & ~unsigned(FD_STRETCH | FD_SWAPSIDES | FD_SECTBASEMASK)) == 0;
    return valid ? 0 : -EINVAL;
}

int FloppyDriverModel::ValidTransfer(const void* data, std::size_t length, off_t offset,
                                     int flags) const {
    const bool aligned = reinterpret_cast<std::uintptr_t>(data) % kBlockSize == 0 &&
                         length % kBlockSize == 0 && offset % kBlockSize == 0;
    return (flags & O_DIRECT) != 0 && !aligned ? -EINVAL : 0;
}

// The command the driver sends for a transfer starting at this block, in the fields and the
// order the kernel tests print for the real driver's (run-guest, transfers_of): the physical
// cylinder the head is on, head select, C, H, R, N, EOT, the gap and the data-rate code.
std::string FloppyDriverModel::TransferCommand(const char* name, int block) const {
    const BlockPlace place = Locate(block);
    const floppy_struct& geometry = *geometry_;
    const int sizeCode = SizeCode(geometry);
    return std::string(name) + " at=" + std::to_string(place.cylinder) +
           " head=" + std::to_string(place.physicalHead) + " c=" + std::to_string(place.track) +
           " h=" + std::to_string(place.head) +
           " r=" + std::to_string((place.inTrack << 2 >> sizeCode) + int(FD_SECTBASE(&geometry))) +
           " n=" + std::to_string(sizeCode) +
           " eot=" + std::to_string(int(geometry.sect << 2 >> sizeCode)) +
           " gpl=" + std::to_string(geometry.gap) + " rate=" + std::to_string(geometry.rate & 3);
}

bool FloppyDriverModel::Cached(int block) const {
    const int inCylinder = block % BlocksPerCylinder();
    return cache_.track == block / BlocksPerCylinder() && inCylinder >= cache_.first &&
           inCylinder < cache_.end;
}

FloppyDriverModel::BlockPlace FloppyDriverModel::Locate(int block) const {
    const floppy_struct& geometry = *geometry_;
    BlockPlace place;
    place.track = block / BlocksPerCylinder();
    place.head = block % BlocksPerCylinder() / int(geometry.sect);
    place.inTrack = block % int(geometry.sect);
    place.cylinder = PhysicalCylinder(geometry, place.track);
    place.physicalHead = PhysicalHead(geometry, place.head);
    return place;
}

// make_raw_rw_request(): C = track, H = the logical head, R from the block, N from the rate.
std::vector<ModelSector*> FloppyDriverModel::SectorsOfBlock(int block) {
    const BlockPlace place = Locate(block);
    const int sizeCode = SizeCode(*geometry_);
    if (place.cylinder >= ModelDisk::kCylinders || !PrepareCommand(place.cylinder) || !disk_) {
        return {};
    }
    ModelTrack& recorded = disk_->At(place.cylinder, place.physicalHead);
    if (recorded.rateCode != (geometry_->rate & 3)) {
        return {};
    }
    const int first = (place.inTrack << 2 >> sizeCode) + int(FD_SECTBASE(&*geometry_));
    const int count = std::max(1, kBlockSize >> (7 + sizeCode));
    std::vector<ModelSector*> sectors;
    for (int sector = first; sector < first + count; ++sector) {
        ModelSector* found = disk_->Find(place.cylinder, place.physicalHead,
                                         {place.track, place.head, sector}, sizeCode);
        if (found == nullptr) {
            return {};
        }
        clock_.PassSlot(int(found - recorded.slots.data()), int(recorded.slots.size()));
        sectors.push_back(found);
    }
    return sectors;
}

// A read that misses the cache reads on to the end of the cylinder, as the driver does
// through its track buffer, and keeps what it got up to the first bad block; or, when the
// driver's limits say so (read_track 0), only up to `end`, the end of what was asked for.
bool FloppyDriverModel::FillCache(int block, int end, bool& crcError) {
    const int start = block % BlocksPerCylinder();
    cache_ = {block / BlocksPerCylinder(), start, start,
              std::vector<std::uint8_t>(std::size_t(BlocksPerCylinder()) * kBlockSize)};
    const int last = errorLimits_.read_track > 0 ? BlocksPerCylinder() : end;
    for (int inCylinder = start; inCylinder < last; ++inCylinder) {
        const auto sectors = SectorsOfBlock(cache_.track * BlocksPerCylinder() + inCylinder);
        const bool good = !sectors.empty() && std::ranges::none_of(sectors, [](auto* sector) {
            return sector->crcError;
        });
        if (!good) {
            crcError = !sectors.empty();
            break;
        }
        auto into = cache_.bytes.begin() + long(inCylinder) * kBlockSize;
        for (const ModelSector* sector : sectors) {
            into = std::ranges::copy(sector->data, into).out;
        }
        cache_.end = inCylinder + 1;
    }
    return cache_.end > start;
}

long FloppyDriverModel::Read(std::span<std::uint8_t> buffer, off_t offset, int flags) {
    if (const int invalid = ValidTransfer(buffer.data(), buffer.size(), offset, flags)) {
        return invalid;
    }
    if (!StartRequest()) {
        return -EIO;
    }
    const off_t deviceSize = off_t(geometry_->size) * kBlockSize;
    if (offset >= deviceSize) {
        return 0;
    }
    const long length = long(std::min<off_t>(off_t(buffer.size()), deviceSize - offset));
    for (long done = 0; done < length; done += kBlockSize) {
        const int block = int((offset + done) / kBlockSize);
        const int asked = int((offset + length - 1) / kBlockSize);
        const int end = block / BlocksPerCylinder() == asked / BlocksPerCylinder()
                            ? asked % BlocksPerCylinder() + 1
                            : BlocksPerCylinder();
        bool crcError = false;
        if (!Cached(block)) {
            commands_.push_back(TransferCommand("READ-DATA", block));
        }
        if (!Cached(block) && !FillCache(block, end, crcError)) {
            clock_.FailedCommand(errorLimits_, crcError ? DiskClock::Failure::DataCrc
                                                        : DiskClock::Failure::NotFound);
            return -EIO;
        }
        const auto from = cache_.bytes.begin() + long(block % BlocksPerCylinder()) * kBlockSize;
        std::copy(from, from + kBlockSize, buffer.begin() + done);
    }
    record_.transferred = true;
    return length;
}

long FloppyDriverModel::Write(std::span<const std::uint8_t> buffer, off_t offset, int flags) {
    if (const int invalid = ValidTransfer(buffer.data(), buffer.size(), offset, flags)) {
        return invalid;
    }
    if (!Writable(flags)) {
        return -EBADF;
    }
    if (!StartRequest()) {
        return -EIO;
    }
    const off_t deviceSize = off_t(geometry_->size) * kBlockSize;
    if (offset >= deviceSize) {
        return -ENOSPC;
    }
    const long length = long(std::min<off_t>(off_t(buffer.size()), deviceSize - offset));
    commands_.push_back(TransferCommand("WRITE-DATA", int(offset / kBlockSize)));
    for (long done = 0; done < length; done += kBlockSize) {
        const int block = int((offset + done) / kBlockSize);
        const auto sectors = SectorsOfBlock(block);
        // A protected disk: the controller answers NW, which the driver turns into EIO.
        if (sectors.empty() || disk_->writeProtected) {
            clock_.FailedCommand(errorLimits_, DiskClock::Failure::NotFound);
            return -EIO;
        }
        const BlockPlace place = Locate(block);
        const bool lost = disk_->At(place.cylinder, place.physicalHead).writesLost;
        auto from = buffer.begin() + done;
        for (ModelSector* sector : sectors) {
            if (!lost) {
                std::copy_n(from, sector->data.size(), sector->data.begin());
                sector->crcError = false;
            }
            from += long(sector->data.size());
        }
        StoreInCache(block, buffer.subspan(std::size_t(done), kBlockSize));
    }
    record_.transferred = true;
    return length;
}

// Writes go through the driver's track buffer too, so it holds what was just written.
void FloppyDriverModel::StoreInCache(int block, std::span<const std::uint8_t> bytes) {
    const int track = block / BlocksPerCylinder();
    const int inCylinder = block % BlocksPerCylinder();
    if (cache_.track != track || inCylinder < cache_.first || inCylinder > cache_.end) {
        cache_ = {track, inCylinder, inCylinder,
                  std::vector<std::uint8_t>(std::size_t(BlocksPerCylinder()) * kBlockSize)};
    }
    std::ranges::copy(bytes, cache_.bytes.begin() + long(inCylinder) * kBlockSize);
    cache_.end = std::max(cache_.end, inCylinder + 1);
}

// do_format() and setup_format_params(): IDs {track, head, R, N} on the physical head the
// geometry gives, the driver's own interleave and skew, the fill byte 0xF6.
int FloppyDriverModel::Format(const format_descr& request) {
    if (openers_ + otherOpeners_ != 1) {
        return -EBUSY;
    }
    if (!geometry_ || request.track >= geometry_->track || request.head >= geometry_->head ||
        geometry_->fmt_gap == 0) {
        return -EINVAL;
    }
    const floppy_struct geometry = *geometry_; // a change seen now drops it only afterwards
    const int sizeCode = SizeCode(geometry);
    const int cylinder = PhysicalCylinder(geometry, int(request.track));
    if (!PrepareCommand(cylinder) || !disk_ || disk_->writeProtected) {
        clock_.FailedCommand(errorLimits_, DiskClock::Failure::NotFound);
        return -EIO;
    }
    const int physicalHead = PhysicalHead(geometry, int(request.head));
    commands_.push_back("FORMAT-TRACK at=" + std::to_string(cylinder) +
                        " head=" + std::to_string(physicalHead) + " n=" + std::to_string(sizeCode) +
                        " sc=" + std::to_string(int(geometry.sect << 2 >> sizeCode)) +
                        " gpl=" + std::to_string(geometry.fmt_gap) +
                        " fill=" + std::to_string(FD_FILL_BYTE) +
                        " rate=" + std::to_string(geometry.rate & 3));
    ModelTrack& track = disk_->At(cylinder, physicalHead);
    track = {geometry.rate & 3, {}, track.writesLost};
    for (int sector : DriverFormatOrder(geometry, request)) {
        track.slots.push_back({{int(request.track), int(request.head), sector},
                               sizeCode,
                               std::vector<std::uint8_t>(std::size_t(128) << sizeCode,
                                                         FD_FILL_BYTE)});
    }
    cache_ = {};
    clock_.WaitForIndex();
    clock_.Turns(1);
    return 0;
}
