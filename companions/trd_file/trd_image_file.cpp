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
// but those of track 0, and the 4-byte checksum. Anything longer is refused before it is read.
constexpr std::size_t kLargestScl = kSclSignature.size() + 1 +
                                    std::size_t(kSclMaxFiles) * kSclHeaderSize +
                                    std::size_t(kSclMaxSectors) * kSectorSize + 4;

// Non-blocking, so a FIFO or a device named as the image can't hold the program before the
// check below refuses it.
class OpenImage {
public:
    explicit OpenImage(const std::string& path)
        : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
        if (fd_ < 0) {
            throw ImageNotOpened(path, errno);
        }
    }
    ~OpenImage() { close(fd_); }
    OpenImage(const OpenImage&) = delete;
    OpenImage& operator=(const OpenImage&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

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

std::vector<std::uint8_t> ReadWhole(int fd, std::size_t size, const std::string& path) {
    std::vector<std::uint8_t> bytes(size);
    if (ReadAt(fd, bytes, 0, path) != size) {
        throw ImageShrank(path);
    }
    return bytes;
}

} // namespace

TrdImageFile::TrdImageFile(const std::string& path) {
    const OpenImage file(path);
    struct stat info {};
    if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw ImageNotRegularFile(path);
    }
    fcntl(file.Get(), F_SETFL, fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    const std::size_t size = std::size_t(info.st_size);
    std::array<std::uint8_t, kSclSignature.size()> start{};
    const std::size_t got = ReadAt(file.Get(), start, 0, path);
    if (HasSclSignature(std::span(start).first(got))) {
        LayOutScl(file.Get(), size, path);
    } else {
        ReadTrd(file.Get(), size, path);
    }
}

void TrdImageFile::ReadTrd(int fd, std::size_t size, const std::string& path) {
    CheckTrdSize(size, path);
    std::array<std::uint8_t, kSectorSize> sector{};
    if (ReadAt(fd, sector, off_t(kInfoSectorOffset), path) != sector.size()) {
        throw ImageShrank(path);
    }
    TakeInfoSector(sector, path);
    if (size > geometry_.ImageSize()) {
        throw ImageLargerThanItsType(path, size, geometry_.cylinders, geometry_.sides,
                                     geometry_.ImageSize());
    }
    bytes_ = ReadWhole(fd, size, path);
}

void TrdImageFile::LayOutScl(int fd, std::size_t size, const std::string& path) {
    if (size > kLargestScl) {
        throw SclLargerThanAnyDisk(path, size, kLargestScl);
    }
    const auto parsed = ParseScl(ReadWhole(fd, size, path));
    if (const auto* problem = std::get_if<SclProblem>(&parsed)) {
        throw SclNotUsable(path, problem->reason);
    }
    bytes_ = SclToTrd(std::get<SclImage>(parsed), LabelFromFileName(path));
    fromScl_ = true;
    TakeInfoSector(std::span(bytes_).subspan(kInfoSectorOffset).first<kSectorSize>(), path);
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
    const std::size_t begin = std::min(bytes_.size(), std::size_t(logicalTrack) * kTrackSize);
    const std::size_t held = std::min<std::size_t>(kTrackSize, bytes_.size() - begin);
    std::copy_n(bytes_.begin() + std::ptrdiff_t(begin), held, into.begin());
    std::fill(into.begin() + std::ptrdiff_t(held), into.end(), std::uint8_t{0});
}
