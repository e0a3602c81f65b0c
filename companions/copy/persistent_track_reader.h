#pragma once

#include "copy_events.h"
#include "drive.h"
#include "head_convention.h"

#include <array>
#include <optional>
#include <vector>

// Reads a track the first pass gave up on, with more effort, for a second pass: rounds of
// re-reads, each round after a re-seek from the other direction than the round before (down
// from the next cylinder, then up through cylinder 0), on the second side with the other head
// byte too wherever sectors are not found, and, when the disk did not answer at the asked
// rate, a read at each other rate. It stops as soon as the sectors it is after are good.
class PersistentTrackReader {
public:
    static constexpr int kRounds = 3;
    static constexpr int kReadsPerRound = 3;

    // `tryOtherRates`: the disk answered at another rate than the asked one.
    PersistentTrackReader(Drive& drive, DataRate rate, bool tryOtherRates, HeadConvention preferred,
                          CopyObserver& observer);

    // Reads into `merged` until every sector marked in `wanted` is good, or the rounds are
    // spent. `cylinderAbove` is the physical cylinder of the next cylinder on the disk (none
    // on the last); `readsSoFar` numbers the retries on from those already made. Returns the
    // reads it made.
    int Read(TrackPosition position, int physicalCylinder, std::optional<int> cylinderAbove,
             const std::array<bool, kSectorsPerTrack>& wanted, TrackData& merged, int readsSoFar);

    // The head byte conventions that gave side-1 sectors here, the preferred one first.
    std::vector<HeadConvention> Side1ConventionsFound() const;

private:
    void Reseek(int round, std::optional<int> cylinderAbove);
    void ReadOnce(TrackPosition position, int physicalCylinder, DataRate rate,
                  const std::array<bool, kSectorsPerTrack>& wanted, TrackData& merged);

    Drive& drive_;
    DataRate rate_;
    bool tryOtherRates_;
    HeadConvention preferred_;
    CopyObserver& observer_;
    std::array<int, 2> side1SectorsBy_{}; // indexed by HeadConvention
};
