#include "pull_into_image.h"

#include "atomic_scl_writer.h"
#include "atomic_trd_writer.h"
#include "earlier_pull.h"

namespace {

std::vector<ImageSector> UnreadSectors(const PullSummary& summary) {
    std::vector<ImageSector> sectors;
    for (const BadSector& bad : summary.unreadable) {
        sectors.push_back({LogicalTrack(bad.track, summary.geometry), bad.sector});
    }
    return sectors;
}

} // namespace

PullSummary PullIntoImage(Drive& drive, PullRequest request, const std::string& imagePath,
                          CopyObserver& observer, const std::function<bool()>& cancelRequested,
                          ExistingTarget existing) {
    if (NamesSclImage(imagePath)) {
        // An SCL keeps the files, not the disk's sectors: no list of unreadable sectors is
        // kept beside it, and no second pass continues it.
        AtomicSclWriter image(imagePath, existing);
        return PullDisk(drive, request, image, observer, cancelRequested);
    }
    // The writer checks the target first; only then is the earlier image read.
    AtomicTrdWriter image(imagePath, existing);
    request.earlier = FindEarlierPull(imagePath);
    request.afterCommit = [&](const PullSummary& summary, std::span<const std::uint8_t> disk) {
        UpdateUnreadSidecar(imagePath, disk, UnreadSectors(summary), summary.side1Conventions);
    };
    return PullDisk(drive, request, image, observer, cancelRequested);
}
