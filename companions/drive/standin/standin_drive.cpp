#include "standin_drive.h"

#include "drive_messages.h"
#include "dsk_layout.h"
#include "standin_messages.h"
#include "system_error_text.h"

#include <cstddef> // before libdsk.h, which uses size_t without including it
#include <libdsk.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// The highest cylinder a TR-DOS image may have; the headers of each track decide the rest.
constexpr int kMaxCylinders = 128;

// Far more than any floppy image (an 80 x 2 EDSK of 1 KB sectors is under 2 MB): anything
// larger is refused before libdsk spends minutes reading it.
constexpr off_t kLargestStandIn = 16 << 20;

// A file libdsk could not open for a reason of the system's is said as such, not as a file
// that is no disk image; `opened` is the file libdsk was given, `path` the stand-in.
void ThrowUnlessItOpens(DriveLetter letter, const std::string& path, const std::string& opened) {
    const int probe = open(opened.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0) {
        throw StandInInaccessible(letter, path, errno);
    }
    close(probe);
}

int SizeCodeOf(std::size_t sectorSize) {
    int code = 0;
    for (std::size_t size = 128; size < sectorSize; size <<= 1) {
        ++code;
    }
    return code;
}

// libdsk's rate for each DataRate, in the order of its enumerators.
constexpr dsk_rate_t kLibdskRates[] = {RATE_SD, RATE_DD, RATE_HD};

DSK_GEOMETRY GeometryAt(DataRate rate) {
    DSK_GEOMETRY geometry{};
    dg_stdformat(&geometry, FMT_TRDOS640, nullptr, nullptr);
    geometry.dg_cylinders = kMaxCylinders;
    geometry.dg_datarate = kLibdskRates[int(rate)];
    return geometry;
}

SectorStatus StatusOf(dsk_err_t error) {
    switch (error) {
    case DSK_ERR_OK:
        return SectorStatus::Ok;
    case DSK_ERR_DATAERR:
        return SectorStatus::CrcError;
    case DSK_ERR_NOADDR:
    case DSK_ERR_NODATA:
    case DSK_ERR_SEEKFAIL:
        return SectorStatus::NotFound;
    default:
        return SectorStatus::Failed;
    }
}

} // namespace

StandInDrive::StandInDrive(DriveLetter letter, const std::string& path, DriveUse use,
                           StandInPace pace)
    : file_(letter, path, kLargestStandIn), use_(use), pace_(std::move(pace)) {
    Load();
}

// Takes the file now at the stand-in's path as the disk in the drive.
void StandInDrive::Load() {
    if (dsk_ != nullptr) {
        dsk_close(&dsk_); // an earlier disk's copy goes with copy_
    }
    copy_.reset();
    changed_ = false;
    const StandInFile::Contents file = file_.Take();
    if (const auto fault = CheckDskLayout(file.bytes)) {
        throw StandInMalformed(file_.Letter(), file_.GivenPath(), *fault);
    }
    // A drive to be written has libdsk work on a copy beside the file from the start, so that
    // the file itself is written only by the rename in Finish(); where the copy can't be made,
    // it reads the file itself and the first change is refused.
    if (use_ == DriveUse::ReadAndWrite) {
        copy_ = file_.CopyBeside(file.bytes, copyError_);
    }
    Open(copy_ ? copy_->Path() : "/proc/self/fd/" + std::to_string(file.fd));
    // libdsk takes any file it doesn't recognise as a headerless raw image; a drive needs
    // sector headers, so such a file (a .trd among them) is no disk for it.
    if (std::string_view(dsk_drvname(dsk_)) == "raw") {
        dsk_close(&dsk_);
        throw StandInWithoutHeaders(file_.Letter(), file_.GivenPath());
    }
    file_.Taken();
}

StandInDrive::~StandInDrive() {
    if (dsk_ != nullptr) {
        dsk_close(&dsk_); // a copy that was not put in place goes with copy_
    }
}

// EDSK first, as most stand-ins are: that spares libdsk's probe through its other formats.
void StandInDrive::Open(const std::string& path) {
    dsk_err_t error = dsk_open(&dsk_, path.c_str(), "edsk", nullptr);
    if (error == DSK_ERR_NOTME) {
        error = dsk_open(&dsk_, path.c_str(), nullptr, nullptr);
    }
    if (error != DSK_ERR_OK) {
        dsk_ = nullptr;
        if (error == DSK_ERR_NOMEM) {
            throw std::bad_alloc();
        }
        // libdsk's words for a file no driver takes are an unrelated system error; but the
        // error may be the system's own (no descriptor left, say): then the file is no image
        // only if it opens.
        if (error == DSK_ERR_SYSERR) {
            ThrowUnlessItOpens(file_.Letter(), file_.Path(), path);
        }
        throw StandInNotAnImage(file_.Letter(), file_.Path(),
                                error == DSK_ERR_SYSERR ? "" : dsk_strerror(error));
    }
    // One try per call: the copy procedures do their own retries and report them.
    dsk_set_retry(dsk_, 1);
}

void StandInDrive::BeforeChange() {
    if (use_ == DriveUse::Read) {
        throw std::logic_error("a stand-in opened to be read is being changed");
    }
    if (!copy_) {
        throw StandInCopyNotMade(file_.Letter(), file_.Path(), copyError_);
    }
    file_.CheckStillInDrive();
    changed_ = true;
}

std::optional<SectorId> StandInDrive::FindSectorHeader(int physicalCylinder, int side,
                                                     DataRate rate) {
    const DSK_GEOMETRY geometry = GeometryAt(rate);
    DSK_FORMAT header{};
    if (dsk_psecid(dsk_, &geometry, physicalCylinder, side, &header) != DSK_ERR_OK) {
        return std::nullopt;
    }
    return SectorId{int(header.fmt_cylinder), int(header.fmt_head), int(header.fmt_sector),
                    SizeCodeOf(header.fmt_secsize)};
}

std::optional<OtherTrackFormat> StandInDrive::FindOtherFormat(int physicalCylinder, int side) {
    for (DataRate rate : RateProbeOrder(DataRate::Kbps250)) {
        const auto header = FindSectorHeader(physicalCylinder, side, rate);
        if (!header || header->sizeCode == kTrDosSizeCode) {
            continue;
        }
        const DSK_GEOMETRY geometry = GeometryAt(rate);
        dsk_psect_t count = 0;
        DSK_FORMAT* headers = nullptr;
        const dsk_err_t error =
            dsk_ptrackids(dsk_, &geometry, physicalCylinder, side, &count, &headers);
        std::free(headers);
        if (error == DSK_ERR_OK) {
            return OtherTrackFormat{rate, 128 << header->sizeCode, int(count)};
        }
    }
    return std::nullopt;
}

TrackData StandInDrive::ReadTrack(const TrackAddress& address, DataRate rate) {
    pace_.WaitOneTrack();
    const DSK_GEOMETRY geometry = GeometryAt(rate);
    TrackData track;
    // The whole track in one call when it is clean; sector by sector only to find the bad ones.
    const dsk_err_t whole =
        dsk_xtread(dsk_, &geometry, track.bytes.data(), address.physicalCylinder, address.side,
                   address.idCylinder, address.idHead);
    if (whole == DSK_ERR_OK) {
        track.status.fill(SectorStatus::Ok);
        return track;
    }
    for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
        int deleted = 0;
        const dsk_err_t error =
            dsk_xread(dsk_, &geometry, track.Sector(sector).data(), address.physicalCylinder,
                      address.side, address.idCylinder, address.idHead, sector, kSectorSize,
                      &deleted);
        track.status[sector - 1] = StatusOf(error);
    }
    return track;
}

void StandInDrive::FormatTrack(int physicalCylinder, int side, DataRate rate,
                             std::span<const SectorId> headers) {
    pace_.WaitOneTrack();
    BeforeChange();
    DSK_GEOMETRY geometry = GeometryAt(rate);
    geometry.dg_sectors = dsk_psect_t(headers.size());
    std::vector<DSK_FORMAT> formats;
    for (const SectorId& id : headers) {
        formats.push_back({dsk_pcyl_t(id.cylinder), dsk_phead_t(id.head),
                           dsk_psect_t(id.sector), std::size_t(kSectorSize)});
    }
    const dsk_err_t error =
        dsk_pformat(dsk_, &geometry, physicalCylinder, side, formats.data(), 0x00);
    if (error != DSK_ERR_OK) {
        ThrowWriteFailure(error);
    }
}

std::array<SectorStatus, kSectorsPerTrack>
StandInDrive::WriteTrack(const TrackAddress& address, DataRate rate,
                       std::span<const std::uint8_t, kTrackSize> data) {
    BeforeChange();
    const DSK_GEOMETRY geometry = GeometryAt(rate);
    std::array<SectorStatus, kSectorsPerTrack> status{};
    for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
        const dsk_err_t error = dsk_xwrite(
            dsk_, &geometry, data.data() + (sector - 1) * kSectorSize, address.physicalCylinder,
            address.side, address.idCylinder, address.idHead, sector, kSectorSize, 0);
        if (error == DSK_ERR_RDONLY) {
            ThrowWriteFailure(error);
        }
        status[sector - 1] = StatusOf(error);
    }
    return status;
}

bool StandInDrive::IsWriteProtected() {
    if (file_.IsWriteProtected()) {
        return true;
    }
    unsigned char st3 = 0;
    const DSK_GEOMETRY geometry = GeometryAt(DataRate::Kbps250);
    return dsk_drive_status(dsk_, &geometry, 0, &st3) == DSK_ERR_OK && (st3 & DSK_ST3_RO) != 0;
}

void StandInDrive::Finish() {
    errno = 0;
    const dsk_err_t error = dsk_close(&dsk_);
    const int systemError = errno; // what made libdsk's writes fail, for its system errors
    dsk_ = nullptr;
    std::unique_ptr<FileReplacement> copy = std::move(copy_); // dropped (and gone) unless put
    if (error == DSK_ERR_SYSERR && systemError != 0) {
        throw StandInNotSaved(file_.Letter(), file_.Path(), SystemErrorText(systemError),
                              systemError);
    }
    if (error != DSK_ERR_OK) {
        throw StandInNotSaved(file_.Letter(), file_.Path(),
                              std::string("libdsk: ") + dsk_strerror(error), 0);
    }
    if (changed_) {
        if (const int placed = file_.PutInPlace(*copy)) {
            throw StandInNotSaved(file_.Letter(), file_.Path(), SystemErrorText(placed), placed);
        }
    }
}

DiskChange StandInDrive::CheckDiskChange() {
    return file_.CheckDiskChange([this] { Load(); });
}

// A look at the file costs one stat(): often enough that a swap is noticed at once.
std::chrono::milliseconds StandInDrive::DiskChangeInterval() const {
    return StandInFile::kLookInterval;
}

void StandInDrive::ThrowWriteFailure(int error) const {
    if (error == DSK_ERR_RDONLY) {
        throw DiskWriteProtected(DriveName(file_.Letter()));
    }
    throw StandInNotWritten(file_.Letter(), file_.Path(), dsk_strerror(error));
}
