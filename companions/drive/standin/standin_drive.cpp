#include "standin_drive.h"

#include "drive_messages.h"
#include "standin_messages.h"

#include <cstddef> // before libdsk.h, which uses size_t without including it
#include <libdsk.h>

#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

// The highest cylinder a TR-DOS image may have; the headers of each track decide the rest.
constexpr int kMaxCylinders = 128;

// A missing stand-in file is a drive without a disk.
std::string CheckStandInFile(DriveLetter letter, const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        throw errno == ENOENT ? StandInMissing(letter, path)
                              : StandInInaccessible(letter, path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw StandInNotAFile(letter, path);
    }
    return path;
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

StandInDrive::StandInDrive(DriveLetter letter, const std::string& path,
                           std::chrono::milliseconds trackDelay)
    : letter_(letter), path_(CheckStandInFile(letter, path)), trackDelay_(trackDelay),
      lock_(path_, letter) {
    // EDSK first, as most stand-ins are: that spares libdsk's probe through its other formats.
    dsk_err_t error = dsk_open(&dsk_, path_.c_str(), "edsk", nullptr);
    if (error == DSK_ERR_NOTME) {
        error = dsk_open(&dsk_, path_.c_str(), nullptr, nullptr);
    }
    if (error != DSK_ERR_OK) {
        dsk_ = nullptr;
        // libdsk's words for a file no driver takes are an unrelated system error.
        throw StandInNotAnImage(letter, path_, error == DSK_ERR_SYSERR ? "" : dsk_strerror(error));
    }
    // libdsk takes any file it doesn't recognise as a headerless raw image; a drive needs
    // sector headers, so such a file (a .trd among them) is no disk for it.
    if (std::string_view(dsk_drvname(dsk_)) == "raw") {
        dsk_close(&dsk_);
        throw StandInWithoutHeaders(letter, path_);
    }
    // One try per call: the copy procedures do their own retries and report them.
    dsk_set_retry(dsk_, 1);
}

StandInDrive::~StandInDrive() {
    if (dsk_ != nullptr) {
        dsk_close(&dsk_);
    }
}

void StandInDrive::WaitOneTrack() const {
    if (trackDelay_.count() > 0) {
        std::this_thread::sleep_for(trackDelay_);
    }
}

std::optional<SectorId> StandInDrive::FindSectorHeader(int physicalCylinder, int side,
                                                     DataRate rate) {
    const DSK_GEOMETRY geometry = GeometryAt(rate);
    DSK_FORMAT header{};
    if (dsk_psecid(dsk_, &geometry, physicalCylinder, side, &header) != DSK_ERR_OK) {
        return std::nullopt;
    }
    return SectorId{int(header.fmt_cylinder), int(header.fmt_head), int(header.fmt_sector)};
}

TrackData StandInDrive::ReadTrack(const TrackAddress& address, DataRate rate) {
    WaitOneTrack();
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
    WaitOneTrack();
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
    struct stat info {};
    if (stat(path_.c_str(), &info) == 0 && (info.st_mode & 0222) == 0) {
        return true;
    }
    unsigned char st3 = 0;
    const DSK_GEOMETRY geometry = GeometryAt(DataRate::Kbps250);
    return dsk_drive_status(dsk_, &geometry, 0, &st3) == DSK_ERR_OK && (st3 & DSK_ST3_RO) != 0;
}

void StandInDrive::Finish() {
    const dsk_err_t error = dsk_close(&dsk_);
    dsk_ = nullptr;
    if (error != DSK_ERR_OK) {
        throw StandInNotSaved(letter_, path_, dsk_strerror(error));
    }
}

void StandInDrive::ThrowWriteFailure(int error) const {
    if (error == DSK_ERR_RDONLY) {
        throw DiskWriteProtected(DriveName(letter_));
    }
    throw StandInNotWritten(letter_, path_, dsk_strerror(error));
}
