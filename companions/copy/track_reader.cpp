#include "track_reader.h"

#include <algorithm>

namespace {

// Which of two results for the same sector to keep.
int Rank(SectorStatus status) {
    switch (status) {
    case SectorStatus::Ok:
        return 3;
    case SectorStatus::CrcError:
        return 2;
    case SectorStatus::Failed:
        return 1;
    case SectorStatus::NotFound:
        return 0;
    }
    return 0;
}

bool AnyNotFound(const TrackData& track) {
    return std::find(track.status.begin(), track.status.end(), SectorStatus::NotFound) !=
           track.status.end();
}

} // namespace

TrackReader::TrackReader(Drive& drive, DataRate rate, HeadConvention asked,
                         CopyObserver& observer)
    : drive_(drive), rate_(rate), asked_(asked), preferred_(asked), observer_(observer) {}

TrackReader::Result TrackReader::Read(TrackPosition position, int physicalCylinder, bool retry) {
    Result result;
    result.data.status.fill(SectorStatus::NotFound);
    ReadPass(position, physicalCylinder, result.data);
    result.reads = 1;
    for (int attempt = 1;
         retry && attempt <= 2 * kRereads && result.data.GoodSectors() < kSectorsPerTrack;
         ++attempt) {
        const bool afterReseek = attempt > kRereads;
        if (attempt == kRereads + 1) {
            drive_.Recalibrate();
        }
        observer_.Retry(position, attempt, afterReseek);
        ReadPass(position, physicalCylinder, result.data);
        ++result.reads;
    }
    // A weak sector keeps its likeliest bytes: the revolutions did not agree on what it holds.
    for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
        if (result.data.status[sector - 1] != SectorStatus::Ok &&
            result.data.recovery[sector - 1].kind != SectorRecovery::Kind::Weak) {
            std::ranges::fill(result.data.Sector(sector), std::uint8_t{0});
        }
    }
    return result;
}

std::vector<HeadConvention> TrackReader::Side1ConventionsFound() const {
    return ConventionsThatFound(asked_, side1SectorsBy_);
}

void TrackReader::ReadPass(TrackPosition position, int physicalCylinder, TrackData& merged) {
    const TrackData fresh = ReadWith(position, physicalCylinder, preferred_);
    const int gained = TakeBetterSectors(merged, fresh);
    if (position.side == 0) {
        return;
    }
    side1SectorsBy_[std::size_t(preferred_)] += gained;
    if (AnyNotFound(merged)) {
        const HeadConvention other = OtherConvention(preferred_);
        const int gainedByOther =
            TakeBetterSectors(merged, ReadWith(position, physicalCylinder, other));
        side1SectorsBy_[std::size_t(other)] += gainedByOther;
        if (gainedByOther > 0 && fresh.GoodSectors() == 0) {
            preferred_ = other;
            conventionReported_ = false;
        }
    }
    if (!conventionReported_ && merged.GoodSectors() > 0) {
        observer_.HeadConventionFound(asked_, preferred_);
        conventionReported_ = true;
    }
}

TrackData TrackReader::ReadWith(TrackPosition position, int physicalCylinder,
                                HeadConvention convention) {
    const TrackAddress address{physicalCylinder, position.side, position.cylinder,
                               HeadByte(convention, position.side)};
    return drive_.ReadTrack(address, rate_);
}

std::vector<HeadConvention> ConventionsThatFound(HeadConvention first,
                                                 const std::array<int, 2>& sectorsBy) {
    std::vector<HeadConvention> found;
    for (HeadConvention convention : {first, OtherConvention(first)}) {
        if (sectorsBy[std::size_t(convention)] > 0) {
            found.push_back(convention);
        }
    }
    return found;
}

namespace {

// Of two good reads of a sector, one read whole is the surer than one put together or mended;
// of two bad ones, the one more revolutions speak for.
bool Better(const TrackData& fresh, const TrackData& merged, int index) {
    if (Rank(fresh.status[index]) != Rank(merged.status[index])) {
        return Rank(fresh.status[index]) > Rank(merged.status[index]);
    }
    if (fresh.status[index] == SectorStatus::Ok) {
        return fresh.recovery[index].kind == SectorRecovery::Kind::Read &&
               merged.recovery[index].kind != SectorRecovery::Kind::Read;
    }
    return fresh.recovery[index].revolutions > merged.recovery[index].revolutions;
}

} // namespace

int TakeBetterSectors(TrackData& merged, const TrackData& fresh) {
    int newlyGood = 0;
    for (int index = 0; index < kSectorsPerTrack; ++index) {
        if (Better(fresh, merged, index)) {
            const bool wasGood = merged.status[index] == SectorStatus::Ok;
            merged.status[index] = fresh.status[index];
            merged.recovery[index] = fresh.recovery[index];
            std::copy_n(fresh.bytes.begin() + index * kSectorSize, kSectorSize,
                        merged.bytes.begin() + index * kSectorSize);
            newlyGood += fresh.status[index] == SectorStatus::Ok && !wasGood ? 1 : 0;
        }
    }
    return newlyGood;
}
