#include "trd_image_file.h"

#include "disk_info_sector.h"
#include "disk_label.h"
#include "read_from_start.h"
#include "scl_format.h"
#include "scl_to_trd.h"
#include "trd_file_messages.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace {

// The largest SCL file whose files fit on a fresh 80 x 2 disk: a full catalogue, every sector
// but those of track 0, and the 4-byte checksum, written twice as some archives have it.
// Anything longer holds files that don't fit, or bytes after its files.
constexpr std::size_t kLargestScl = kSclSignature.size() + 1 +
                                    std::size_t(kSclMaxFiles) * kSclHeaderSize +
                                    std::size_t(kSclMaxSectors) * kSectorSize + 2 * 4;

// The largest .trd of a disk: 84 cylinders, 2 sides, formatted past the 80 its type says.
constexpr std::size_t kLargestTrd =
    std::size_t(kMostCylinders) * std::size_t(kStandardSides) * kTrackSize;
constexpr std::size_t kLargestImageFile = std::max(kLargestTrd, kLargestScl);

// Non-blocking, so a FIFO or a device named as the image can't hold the program before the
// check below refuses it.
int OpenImage(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throw ImageNotOpened(path, errno);
    }
    return fd;
}

void CheckTrdSize(std::size_t size, const std::string& path) {
    if (size == 0) {
        throw ImageEmpty(path);
    }
    if (size % kSectorSize != 0) {
        throw ImageNotWholeSectors(path, size);
    }
    if (size < kInfoSectorOffset + kSectorSize) {
        throw ImageWithoutInfoSector(path, size);
    }
}

// Up to `most` bytes from the start, fewer where the file ends.
std::vector<std::uint8_t> ReadUpTo(int fd, std::size_t most, const std::string& path) {
    std::vector<std::uint8_t> bytes(most);
    const ssize_t got = ReadFromStart(fd, bytes);
    if (got < 0) {
        throw ImageNotRead(path, errno);
    }
    bytes.resize(std::size_t(got));
    return bytes;
}

struct WholeFile {
    std::vector<std::uint8_t> bytes; // all of it, or one byte more than any image
    std::size_t size = 0;            // of the file, for the message when it is too large
};

// The whole file, read once: what is checked is what is written, however the file changes
// while the disk is written (cut short, rewritten in place).
WholeFile ReadImageFile(const std::string& path) {
    const int fd = OpenImage(path);
    try {
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            throw ImageNotRegularFile(path);
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        WholeFile file;
        file.bytes = ReadUpTo(fd, kLargestImageFile + 1, path);
        // A file longer than any image is read only that far.
        file.size = file.bytes.size() > kLargestImageFile
                        ? std::max(file.bytes.size(), std::size_t(info.st_size))
                        : file.bytes.size();
        close(fd);
        return file;
    } catch (...) {
        close(fd);
        throw;
    }
}

// A .trd by its size and info sector: whole sectors, the info sector there and marked, and a
// geometry from its type byte or, that unknown, from the size.
bool LooksLikeTrd(const WholeFile& file) {
    if (file.size != file.bytes.size() || file.size > kLargestTrd || file.size % kSectorSize != 0 ||
        file.size < kInfoSectorOffset + kSectorSize) {
        return false;
    }
    const auto info =
        ReadInfoSector(std::span(file.bytes).subspan(kInfoSectorOffset).first<kSectorSize>());
    const auto* problem = std::get_if<InfoSectorProblem>(&info);
    return problem == nullptr || (problem->marked && GeometryOfImageSize(file.size));
}

} // namespace

TrdImageFile::TrdImageFile(const std::string& path) {
    WholeFile file = ReadImageFile(path);
    if (!HasSclSignature(file.bytes)) {
        CheckTrd(path, std::move(file.bytes), file.size);
    } else if (SclChecksumConfirms(file.bytes) || !LooksLikeTrd(file)) {
        LayOutScl(path, file.bytes, file.size);
    } else {
        warnings_.push_back(SignatureOfATrd(SclLengthByHeader(file.bytes), file.size));
        CheckTrd(path, std::move(file.bytes), file.size);
    }
}

void TrdImageFile::CheckTrd(const std::string& path, std::vector<std::uint8_t> bytes,
                            std::size_t size) {
    CheckTrdSize(size, path);
    TakeInfoSector(std::span(bytes).subspan(kInfoSectorOffset).first<kSectorSize>(), size, path);
    if (size > geometry_.ImageSize()) {
        ExtendPastItsType(size, path);
    }
    disk_ = std::move(bytes);
}

// A disk of 80 cylinders formatted further, as magazine and demo disks were for the space:
// the image is as many cylinders long as its tracks need (an image of 163 tracks is a disk of
// 82 cylinders whose last track is empty), up to 84.
void TrdImageFile::ExtendPastItsType(std::size_t size, const std::string& path) {
    const int tracks = int((size + kTrackSize - 1) / kTrackSize);
    const int cylinders = (tracks + geometry_.sides - 1) / geometry_.sides;
    if (geometry_.cylinders != kStandardCylinders || cylinders > kMostCylinders) {
        throw ImageLargerThanItsType(path, size, geometry_.cylinders, geometry_.sides,
                                     geometry_.ImageSize());
    }
    typeCylinders_ = geometry_.cylinders;
    geometry_.cylinders = cylinders;
}

void TrdImageFile::LayOutScl(const std::string& path, std::span<const std::uint8_t> scl,
                             std::size_t size) {
    // Bytes after the files are skipped however many they are; what was read holds every file
    // an 80 x 2 disk does, and the checksum.
    const auto parsed = ParseScl(scl, size);
    if (const auto* problem = std::get_if<SclProblem>(&parsed)) {
        // Files that don't fit make an SCL this long.
        if (size > kLargestScl) {
            throw SclLargerThanAnyDisk(path, size, kLargestScl);
        }
        throw SclNotUsable(path, problem->reason);
    }
    disk_ = SclToTrd(std::get<SclImage>(parsed), LabelFromFileName(path));
    fromScl_ = true;
    warnings_ = std::get<SclImage>(parsed).defects;
    TakeInfoSector(std::span(disk_).subspan(kInfoSectorOffset).first<kSectorSize>(), disk_.size(),
                   path);
}

void TrdImageFile::TakeInfoSector(std::span<const std::uint8_t, kSectorSize> sector,
                                  std::size_t size, const std::string& path) {
    const auto found = ReadInfoSector(sector);
    if (const auto* problem = std::get_if<InfoSectorProblem>(&found)) {
        if (!problem->marked) {
            throw ImageNotUsable(path, problem->reason);
        }
        const auto bySize = GeometryOfImageSize(size);
        if (!bySize) {
            throw ImageTypeNotTold(path, problem->reason, size);
        }
        geometry_ = *bySize;
        diskType_ = sector[kInfoTypeOffset];
        geometryProblem_ = problem->reason;
        return;
    }
    geometry_ = std::get<InfoSectorGeometry>(found).geometry;
    diskType_ = std::get<InfoSectorGeometry>(found).type;
}

void TrdImageFile::ReadTrack(int logicalTrack, std::span<std::uint8_t, kTrackSize> into) const {
    const std::size_t offset = std::size_t(logicalTrack) * kTrackSize;
    std::size_t got = 0;
    if (offset < disk_.size()) {
        got = std::min<std::size_t>(kTrackSize, disk_.size() - offset);
        std::copy_n(disk_.begin() + std::ptrdiff_t(offset), got, into.begin());
    }
    std::fill(into.begin() + std::ptrdiff_t(got), into.end(), std::uint8_t{0});
}
