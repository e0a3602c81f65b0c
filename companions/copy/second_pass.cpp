#include "second_pass.h"

#include "copy_messages.h"

#include <algorithm>

namespace {

std::span<const std::uint8_t, kSectorSize> SectorOf(std::span<const std::uint8_t> track,
                                                    int sector) {
    return std::span<const std::uint8_t, kSectorSize>(
        track.data() + std::size_t(sector - 1) * kSectorSize, kSectorSize);
}

// The earlier pass's head bytes are the better guess for side 1: they found sectors there.
HeadConvention PreferredConvention(const EarlierPull& earlier, HeadConvention asked) {
    const auto& found = earlier.unread.side1Conventions;
    return found.empty() ? asked : found.front();
}

struct TrackZeroComparison {
    int compared = 0;    // good in both passes, and alike
    int holdingData = 0; // of those, not all one byte value
};

// Sectors all of one byte value (an empty catalogue sector, the unused rest of track 0) are the
// same on most disks: only sectors that hold data tell one disk from another.
bool HoldsData(std::span<const std::uint8_t, kSectorSize> sector) {
    return std::ranges::any_of(sector, [&](std::uint8_t byte) { return byte != sector[0]; });
}

// On a TR-DOS disk the sectors of track 0 that hold data are the info sector and the
// catalogue's first one(s). Either alone can be the same on two disks (two disks formatted
// alike, copies of one master with different files added), both together hardly: the names,
// places and lengths of the files and the free space all agree. A disk with fewer such
// sectors good in both passes can't be told from another one.
constexpr int kDataSectorsThatTellTheDisk = 2;

// The sectors of track 0 good in both passes, compared: how many, and how many of them hold
// data; a refusal when one differs.
std::variant<TrackZeroComparison, SecondPassRefusal> CompareTrackZero(const EarlierPull& earlier,
                                                                      const DiskGeometry& geometry,
                                                                      const TrackData& trackZero) {
    if (earlier.image.size() != geometry.ImageSize()) {
        return SecondPassRefusal{
            false, ImageSizeDiffersReason(geometry.ImageSize(), earlier.image.size())};
    }
    const std::span<const std::uint8_t> before(earlier.image.data(), kTrackSize);
    TrackZeroComparison comparison;
    for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
        if (!earlier.WasRead(0, sector) ||
            trackZero.status[std::size_t(sector - 1)] != SectorStatus::Ok) {
            continue;
        }
        if (!std::ranges::equal(SectorOf(before, sector), SectorOf(trackZero.bytes, sector))) {
            return SecondPassRefusal{true, TrackZeroDiffersReason(sector)};
        }
        ++comparison.compared;
        comparison.holdingData += HoldsData(SectorOf(before, sector)) ? 1 : 0;
    }
    if (comparison.holdingData < kDataSectorsThatTellTheDisk) {
        return SecondPassRefusal{
            false, TrackZeroTellsNothingReason(comparison.holdingData, kDataSectorsThatTellTheDisk)};
    }
    return comparison;
}

} // namespace

std::optional<SecondPass> SecondPass::Begin(Drive& drive, const PullRequest& request,
                                            const EarlierPullLookup& lookup, DataRate rate,
                                            const GeometryReport& geometry,
                                            const TrackData& trackZero, CopyObserver& observer) {
    if (const auto* unusable = std::get_if<EarlierPullUnusable>(&lookup)) {
        observer.SecondPassRefused({false, unusable->reason});
        return std::nullopt;
    }
    const auto* earlier = std::get_if<EarlierPull>(&lookup);
    if (earlier == nullptr) {
        return std::nullopt;
    }
    const auto compared = CompareTrackZero(*earlier, geometry.geometry, trackZero);
    if (const auto* refusal = std::get_if<SecondPassRefusal>(&compared)) {
        observer.SecondPassRefused(*refusal);
        return std::nullopt;
    }
    SecondPass pass(drive, request, rate, geometry, *earlier, observer);
    SecondPassPlan plan;
    plan.sectorsListed = int(earlier->unread.sectors.size());
    plan.sectorsCompared = std::get<TrackZeroComparison>(compared).compared;
    for (int track = 0; track < geometry.geometry.Tracks(); ++track) {
        const TrackPosition position = PositionOfLogicalTrack(track, geometry.geometry);
        (pass.Rereads(track) ? plan.tracksToRead : plan.tracksKept).push_back(position);
    }
    pass.report_.sectorsListed = plan.sectorsListed;
    pass.report_.tracksRead = int(plan.tracksToRead.size());
    pass.report_.tracksKept = int(plan.tracksKept.size());
    observer.SecondPassPlanned(plan);
    return pass;
}

SecondPass::SecondPass(Drive& drive, const PullRequest& request, DataRate rate,
                       const GeometryReport& geometry, const EarlierPull& earlier,
                       CopyObserver& observer)
    : earlier_(&earlier), geometry_(geometry),
      persistent_(drive, rate, rate != request.rate, PreferredConvention(earlier, request.head),
                  observer) {}

bool SecondPass::Rereads(int logicalTrack) const {
    return logicalTrack == 0 || std::ranges::any_of(Listed(logicalTrack), std::identity{});
}

std::span<const std::uint8_t, kTrackSize> SecondPass::EarlierTrack(int logicalTrack) const {
    return std::span<const std::uint8_t, kTrackSize>(
        earlier_->image.data() + std::size_t(logicalTrack) * kTrackSize, kTrackSize);
}

std::array<bool, kSectorsPerTrack> SecondPass::Listed(int logicalTrack) const {
    std::array<bool, kSectorsPerTrack> listed{};
    for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
        listed[std::size_t(sector - 1)] = !earlier_->WasRead(logicalTrack, sector);
    }
    return listed;
}

std::optional<int> SecondPass::CylinderAbove(TrackPosition position) const {
    const int above = position.cylinder + 1;
    if (above >= geometry_.geometry.cylinders) {
        return std::nullopt;
    }
    return geometry_.doubleStep ? 2 * above : above;
}

std::variant<TrackReader::Result, SecondPassRefusal>
SecondPass::Complete(int logicalTrack, TrackPosition position, int physicalCylinder,
                     TrackReader::Result fresh) {
    fresh.reads += persistent_.Read(position, physicalCylinder, CylinderAbove(position),
                                    Listed(logicalTrack), fresh.data, fresh.reads);
    // After the harder reads, which may bring any sector of the track.
    if (const auto sector = SectorThatDiffers(logicalTrack, fresh.data)) {
        return SecondPassRefusal{true, SectorDiffersReason(position, logicalTrack, *sector), true};
    }
    Merge(logicalTrack, fresh.data);
    return fresh;
}

std::optional<int> SecondPass::SectorThatDiffers(int logicalTrack, const TrackData& fresh) const {
    const auto before = EarlierTrack(logicalTrack);
    for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
        if (fresh.status[std::size_t(sector - 1)] == SectorStatus::Ok &&
            earlier_->WasRead(logicalTrack, sector) &&
            !std::ranges::equal(SectorOf(before, sector), SectorOf(fresh.bytes, sector))) {
            return sector;
        }
    }
    return std::nullopt;
}

void SecondPass::Merge(int logicalTrack, TrackData& fresh) {
    const auto before = EarlierTrack(logicalTrack);
    for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
        SectorStatus& status = fresh.status[std::size_t(sector - 1)];
        const bool readBefore = earlier_->WasRead(logicalTrack, sector);
        const auto now = fresh.Sector(sector);
        if (status == SectorStatus::Ok) {
            if (!readBefore) {
                ++report_.recovered;
            }
        } else if (readBefore) {
            std::ranges::copy(SectorOf(before, sector), now.begin());
            status = SectorStatus::Ok;
            fresh.recovery[std::size_t(sector - 1)] = {}; // as the earlier pass read it
        } else {
            // Whatever a bad read brought stays out of the image, but for a weak sector's
            // likeliest bytes.
            if (fresh.recovery[std::size_t(sector - 1)].kind != SectorRecovery::Kind::Weak) {
                std::ranges::fill(now, std::uint8_t{0});
            }
            ++report_.remaining;
        }
    }
}

void SecondPass::Finish(PullSummary& summary) const {
    summary.secondPass = report_;
    std::vector<HeadConvention> found = persistent_.Side1ConventionsFound();
    found.insert(found.end(), earlier_->unread.side1Conventions.begin(),
                 earlier_->unread.side1Conventions.end());
    for (HeadConvention convention : found) {
        if (std::ranges::find(summary.side1Conventions, convention) ==
            summary.side1Conventions.end()) {
            summary.side1Conventions.push_back(convention);
        }
    }
}
