#include "persistent_track_reader.h"

#include "track_reader.h"

#include <algorithm>

namespace {

bool AllWantedGood(const std::array<bool, kSectorsPerTrack>& wanted, const TrackData& track) {
    for (int index = 0; index < kSectorsPerTrack; ++index) {
        if (wanted[std::size_t(index)] && track.status[std::size_t(index)] != SectorStatus::Ok) {
            return false;
        }
    }
    return true;
}

bool AnyWantedNotFound(const std::array<bool, kSectorsPerTrack>& wanted, const TrackData& track) {
    for (int index = 0; index < kSectorsPerTrack; ++index) {
        if (wanted[std::size_t(index)] &&
            track.status[std::size_t(index)] == SectorStatus::NotFound) {
            return true;
        }
    }
    return false;
}

} // namespace

PersistentTrackReader::PersistentTrackReader(Drive& drive, DataRate rate, bool tryOtherRates,
                                             HeadConvention preferred, CopyObserver& observer)
    : drive_(drive), rate_(rate), tryOtherRates_(tryOtherRates), preferred_(preferred),
      observer_(observer) {}

int PersistentTrackReader::Read(TrackPosition position, int physicalCylinder,
                                std::optional<int> cylinderAbove,
                                const std::array<bool, kSectorsPerTrack>& wanted, TrackData& merged,
                                int readsSoFar) {
    int reads = 0;
    const auto readAt = [&](DataRate rate) {
        observer_.Retry(position, readsSoFar + reads, true);
        ReadOnce(position, physicalCylinder, rate, wanted, merged);
        ++reads;
    };
    for (int round = 0; round < kRounds && !AllWantedGood(wanted, merged); ++round) {
        Reseek(round, cylinderAbove);
        for (int i = 0; i < kReadsPerRound && !AllWantedGood(wanted, merged); ++i) {
            readAt(rate_);
        }
    }
    // A disk answers at one rate; a read at another is a last resort, once each, as every
    // failing read costs the controller's full retries on a real drive.
    for (DataRate other : RateProbeOrder(rate_)) {
        if (tryOtherRates_ && other != rate_ && !AllWantedGood(wanted, merged)) {
            readAt(other);
        }
    }
    return reads;
}

std::vector<HeadConvention> PersistentTrackReader::Side1ConventionsFound() const {
    return ConventionsThatFound(preferred_, side1SectorsBy_);
}

// The first pass comes to every track from the cylinder below; a head that misses a track
// slightly that way may meet it coming down from above.
void PersistentTrackReader::Reseek(int round, std::optional<int> cylinderAbove) {
    if (round % 2 == 0 && cylinderAbove) {
        drive_.FindSectorHeader(*cylinderAbove, 0, rate_);
    } else {
        drive_.Recalibrate();
    }
}

void PersistentTrackReader::ReadOnce(TrackPosition position, int physicalCylinder, DataRate rate,
                                     const std::array<bool, kSectorsPerTrack>& wanted,
                                     TrackData& merged) {
    const auto read = [&](HeadConvention convention) {
        const TrackAddress address{physicalCylinder, position.side, position.cylinder,
                                   HeadByte(convention, position.side)};
        return TakeBetterSectors(merged, drive_.ReadTrack(address, rate));
    };
    if (position.side == 0) {
        read(preferred_);
        return;
    }
    side1SectorsBy_[std::size_t(preferred_)] += read(preferred_);
    // A sector whose header was found can't be under the other head byte.
    if (AnyWantedNotFound(wanted, merged)) {
        const HeadConvention other = OtherConvention(preferred_);
        side1SectorsBy_[std::size_t(other)] += read(other);
    }
}
