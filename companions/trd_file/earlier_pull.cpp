#include "earlier_pull.h"

#include "file_replacement.h"
#include "read_from_start.h"
#include "write_whole.h"

#include "trd_file_messages.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far more than the longest list: one line for every sector of the largest image.
constexpr std::size_t kLargestSidecar = 64 * 1024;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// O_NONBLOCK: opening a FIFO must not wait for a writer; only regular files are read.
int OpenForReading(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

std::optional<struct stat> RegularFile(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return info;
}

// Exactly `size` bytes from the start, or nothing (errno says why; EIO when the file is
// shorter).
std::optional<std::vector<std::uint8_t>> ReadAll(int fd, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    const ssize_t got = ReadFromStart(fd, bytes);
    if (got < 0) {
        return std::nullopt;
    }
    if (std::size_t(got) < size) {
        errno = EIO;
        return std::nullopt;
    }
    return bytes;
}

std::variant<UnreadSidecar, EarlierPullUnusable> ReadSidecar(const std::string& path, int fd) {
    const auto info = RegularFile(fd);
    if (!info) {
        return EarlierPullUnusable{UnreadListNotAFile(path)};
    }
    if (std::size_t(info->st_size) > kLargestSidecar) {
        return EarlierPullUnusable{UnreadListCorrupt(path, UnreadListTooLong())};
    }
    const auto bytes = ReadAll(fd, std::size_t(info->st_size));
    if (!bytes) {
        return EarlierPullUnusable{UnreadListNotReadable(path, errno)};
    }
    const auto parsed = ParseUnreadSidecar(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (const auto* problem = std::get_if<SidecarTextProblem>(&parsed)) {
        return EarlierPullUnusable{UnreadListCorrupt(path, problem->reason)};
    }
    return std::get<UnreadSidecar>(parsed);
}


// The list is written under no name and put in place in one step (a temporary name must never
// be the one that is too long).
void WriteAtomically(const std::string& path, const std::string& text, mode_t mode) {
    FileReplacement list;
    int error = list.Create(FolderOf(path), mode);
    if (error == 0) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        error = WriteWholeAt(list.Descriptor(), 0, std::span(bytes, text.size()));
    }
    if (error == 0) {
        error = list.PutInPlaceOf(path);
    }
    if (error != 0) {
        throw UnreadListNotWritten(path, error);
    }
}

// The list may be read by whoever may read the image.
mode_t ListMode(const std::string& imagePath) {
    struct stat info {};
    return stat(imagePath.c_str(), &info) == 0 ? info.st_mode & 0666 : 0644;
}

} // namespace

bool EarlierPull::WasRead(int logicalTrack, int sector) const {
    return !std::ranges::binary_search(unread.sectors, ImageSector{logicalTrack, sector});
}

EarlierPullLookup FindEarlierPull(const std::string& imagePath) {
    const std::string sidecarPath = UnreadSidecarPath(imagePath);
    const Descriptor sidecarFile(OpenForReading(sidecarPath));
    if (sidecarFile.Get() < 0) {
        if (errno == ENOENT || errno == ENAMETOOLONG) { // a name too long for a list has none
            return NoEarlierPull{};
        }
        return EarlierPullUnusable{UnreadListNotReadable(sidecarPath, errno)};
    }
    auto sidecar = ReadSidecar(sidecarPath, sidecarFile.Get());
    if (auto* unusable = std::get_if<EarlierPullUnusable>(&sidecar)) {
        return std::move(*unusable);
    }
    EarlierPull earlier;
    earlier.unread = std::move(std::get<UnreadSidecar>(sidecar));

    const Descriptor imageFile(OpenForReading(imagePath));
    if (imageFile.Get() < 0) {
        return EarlierPullUnusable{EarlierImageNotReadable(imagePath, errno)};
    }
    const auto info = RegularFile(imageFile.Get());
    if (!info) {
        return EarlierPullUnusable{EarlierImageNotAFile(imagePath)};
    }
    if (std::size_t(info->st_size) != earlier.unread.imageSize) {
        return EarlierPullUnusable{UnreadListForOtherSize(sidecarPath, earlier.unread.imageSize,
                                                          imagePath, std::size_t(info->st_size))};
    }
    auto image = ReadAll(imageFile.Get(), earlier.unread.imageSize);
    if (!image) {
        return EarlierPullUnusable{EarlierImageNotReadable(imagePath, errno)};
    }
    if (ImageFingerprint(*image) != earlier.unread.imageFingerprint) {
        return EarlierPullUnusable{UnreadListForOtherImage(sidecarPath, imagePath)};
    }
    earlier.image = std::move(*image);
    return earlier;
}

void UpdateUnreadSidecar(const std::string& imagePath, std::span<const std::uint8_t> image,
                         std::vector<ImageSector> unread,
                         const std::vector<HeadConvention>& side1Conventions) {
    const std::string sidecarPath = UnreadSidecarPath(imagePath);
    if (unread.empty()) {
        // A list that can't be removed is harmless: it no longer matches the image's hash.
        unlink(sidecarPath.c_str());
        return;
    }
    UnreadSidecar sidecar;
    sidecar.imageSize = image.size();
    sidecar.imageFingerprint = ImageFingerprint(image);
    sidecar.side1Conventions = side1Conventions;
    sidecar.sectors = std::move(unread);
    WriteAtomically(sidecarPath, FormatUnreadSidecar(sidecar), ListMode(imagePath));
}
