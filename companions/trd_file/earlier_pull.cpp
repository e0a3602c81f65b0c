/*
 * Finds, checks and rewrites the list of unread sectors kept beside a pulled image.
 * FindEarlierPull reads and parses the list, then reads the image no further than the size the
 * list records. It accepts the pair only when both the size and the fingerprint match, and turns
 * anything else into NoEarlierPull or an EarlierPullUnusable carrying a message.
 * UpdateUnreadSidecar runs after a commit: it removes the list when no sector stayed unread, or
 * else writes a new one atomically with the image's read and write permissions.
 */
#include "earlier_pull.h"

#include "file_replacement.h"
#include "read_regular_file.h"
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

std::variant<UnreadSidecar, EarlierPullUnusable>
ParsedSidecar(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Reads the bytes as text in place, without copying them.
    const auto parsed = ParseUnreadSidecar(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (const auto* problem = std::get_if<SidecarTextProblem>(&parsed)) {
        return EarlierPullUnusable{UnreadListCorrupt(path, problem->reason)};
    }
    return std::get<UnreadSidecar>(parsed);
}

std::size_t SizeOf(const std::string& path) {
    struct stat info {};
    // A path that can't be stat'ed counts as 0 bytes, and so it fails the size check unless the
    // list records an empty image.
    return stat(path.c_str(), &info) == 0 ? std::size_t(info.st_size) : 0;
}

// The list is written under no name and put in place in one step (a temporary name must never
// be the one that is too long).
void WriteAtomically(const std::string& path, const std::string& text, mode_t mode) {
    FileReplacement list;
    // Each step runs only when the one before it succeeded, and the first error is the one thrown.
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
    // Only the read and write bits are kept: an image at 0755 gives a list at 0644, and one at
    // 0640 a list at 0640. When the image can't be stat'ed, the list gets 0644.
    return stat(imagePath.c_str(), &info) == 0 ? info.st_mode & 0666 : 0644;
}

} // namespace

bool EarlierPull::WasRead(int logicalTrack, int sector) const {
    // binary_search needs the sectors sorted in ImageSector order; any sector not in the list
    // counts as read.
    return !std::ranges::binary_search(unread.sectors, ImageSector{logicalTrack, sector});
}

EarlierPullLookup FindEarlierPull(const std::string& imagePath) {
    const std::string sidecarPath = UnreadSidecarPath(imagePath);
    const auto list = ReadRegularFile(sidecarPath, kLargestSidecar);
    if (!list) {
        // ReadRegularFile leaves the reason in errno, and it chooses the answer here.
        switch (errno) {
        case ENOENT:
        case ENAMETOOLONG: // a name too long for a list has none
            return NoEarlierPull{};
        // EINVAL marks a path that is not a regular file.
        case EINVAL:
            return EarlierPullUnusable{UnreadListNotAFile(sidecarPath)};
        // EFBIG marks a list larger than kLargestSidecar.
        case EFBIG:
            return EarlierPullUnusable{UnreadListCorrupt(sidecarPath, UnreadListTooLong())};
        default:
            return EarlierPullUnusable{UnreadListNotReadable(sidecarPath, errno)};
        }
    }
    auto sidecar = ParsedSidecar(sidecarPath, *list);
    if (auto* unusable = std::get_if<EarlierPullUnusable>(&sidecar)) {
        return std::move(*unusable);
    }
    EarlierPull earlier;
    earlier.unread = std::move(std::get<UnreadSidecar>(sidecar));

    // The limit is the size the list records, so a larger image fails with EFBIG instead of being
    // read whole.
    auto image = ReadRegularFile(imagePath, earlier.unread.imageSize);
    if (!image && errno == EINVAL) {
        return EarlierPullUnusable{EarlierImageNotAFile(imagePath)};
    }
    // EFBIG is let through here, and the size check below rejects it.
    if (!image && errno != EFBIG) {
        return EarlierPullUnusable{EarlierImageNotReadable(imagePath, errno)};
    }
    // For example, a list that records N bytes beside an image of N + 512 bytes reads no image;
    // stat then gives N + 512, which does not match N.
    const std::size_t size = image ? image->size() : SizeOf(imagePath);
    if (size != earlier.unread.imageSize) {
        return EarlierPullUnusable{
            UnreadListForOtherSize(sidecarPath, earlier.unread.imageSize, imagePath, size)};
    }
    // Past the size check the image was read whole, and the fingerprint ties the list to those
    // exact bytes.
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
    // With no unread sectors, the list is removed rather than written empty.
    if (unread.empty()) {
        // A list that can't be removed is harmless: it no longer matches the image's hash.
        unlink(sidecarPath.c_str());
        return;
    }
    UnreadSidecar sidecar;
    sidecar.imageSize = image.size();
    // The fingerprint is taken from the bytes passed in, the ones just committed.
    sidecar.imageFingerprint = ImageFingerprint(image);
    sidecar.side1Conventions = side1Conventions;
    sidecar.sectors = std::move(unread);
    WriteAtomically(sidecarPath, FormatUnreadSidecar(sidecar), ListMode(imagePath));
}
