#include "trd_image_file.h"

#include "disk_info_sector.h"
#include "disk_label.h"
#include "scl_format.h"
#include "scl_to_trd.h"
#include "trd_file_messages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace {

// The largest SCL file whose files fit on a fresh 80 x 2 disk: a full catalogue, every sector
// but those of track 0, and the 4-byte checksum, written twice as some archives have it.
// Anything longer is refused before it is read.
constexpr std::size_t kLargestScl = kSclSignature.size() + 1 +
                                    std::size_t(kSclMaxFiles) * kSclHeaderSize +
                                    std::size_t(kSclMaxSectors) * kSectorSize + 2 * 4;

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

// Reads exactly into.size() bytes at offset, or fewer only at the end of the file.
std::size_t ReadAt(int fd, std::span<std::uint8_t> into, off_t offset, const std::string& path) {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = pread(fd, into.data() + done, into.size() - done, offset + off_t(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw ImageNotRead(path, errno);
        }
        if (got == 0) {
            break;
        }
        done += std::size_t(got);
    }
    return done;
}

} // namespace

TrdImageFile::TrdImageFile(const std::string& path) : path_(path), fd_(OpenImage(path)) {
    try {
        struct stat info {};
        if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            throw ImageNotRegularFile(path);
        }
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        size_ = std::size_t(info.st_size);
        std::array<std::uint8_t, kSclSignature.size()> start{};
        const std::size_t got = ReadAt(fd_, start, 0, path);
        if (HasSclSignature(std::span(start).first(got))) {
            LayOutScl(path);
        } else {
            CheckTrd(path);
        }
    } catch (...) {
        close(fd_);
        throw;
    }
}

TrdImageFile::~TrdImageFile() { close(fd_); }

void TrdImageFile::CheckTrd(const std::string& path) {
    CheckTrdSize(size_, path);
    std::array<std::uint8_t, kSectorSize> sector{};
    if (ReadAt(fd_, sector, off_t(kInfoSectorOffset), path) != sector.size()) {
        throw ImageShrank(path);
    }
    TakeInfoSector(sector, path);
    if (size_ > geometry_.ImageSize()) {
        throw ImageLargerThanItsType(path, size_, geometry_.cylinders, geometry_.sides,
                                     geometry_.ImageSize());
    }
}

void TrdImageFile::LayOutScl(const std::string& path) {
    if (size_ > kLargestScl) {
        throw SclLargerThanAnyDisk(path, size_, kLargestScl);
    }
    std::vector<std::uint8_t> scl(size_);
    if (ReadAt(fd_, scl, 0, path) != size_) {
        throw ImageShrank(path);
    }
    const auto parsed = ParseScl(scl);
    if (const auto* problem = std::get_if<SclProblem>(&parsed)) {
        throw SclNotUsable(path, problem->reason);
    }
    laidOut_ = SclToTrd(std::get<SclImage>(parsed), LabelFromFileName(path));
    sclDefects_ = std::get<SclImage>(parsed).defects;
    size_ = laidOut_.size();
    TakeInfoSector(std::span(laidOut_).subspan(kInfoSectorOffset).first<kSectorSize>(), path);
}

void TrdImageFile::TakeInfoSector(std::span<const std::uint8_t, kSectorSize> sector,
                                  const std::string& path) {
    const auto found = ReadInfoSector(sector);
    if (const auto* problem = std::get_if<InfoSectorProblem>(&found)) {
        throw ImageNotUsable(path, problem->reason);
    }
    geometry_ = std::get<InfoSectorGeometry>(found).geometry;
    diskType_ = std::get<InfoSectorGeometry>(found).type;
}

void TrdImageFile::ReadTrack(int logicalTrack, std::span<std::uint8_t, kTrackSize> into) const {
    const std::size_t offset = std::size_t(logicalTrack) * kTrackSize;
    std::size_t got = 0;
    if (laidOut_.empty()) {
        got = ReadAt(fd_, into, off_t(offset), path_);
    } else if (offset < laidOut_.size()) {
        got = std::min<std::size_t>(kTrackSize, laidOut_.size() - offset);
        std::copy_n(laidOut_.begin() + std::ptrdiff_t(offset), got, into.begin());
    }
    std::fill(into.begin() + std::ptrdiff_t(got), into.end(), std::uint8_t{0});
}
