#pragma once

#include "copy_events.h"
#include "drive.h"
#include "head_convention.h"

#include <array>

// Reads tracks as well as the disk allows: three re-reads, then a re-seek and three more.
// On the second side it tries the preferred head byte first and the other one for sectors it
// does not find; when only the other one finds sectors, that one becomes preferred.
// Sectors that stay unreadable are zero-filled.
class TrackReader {
public:
    static constexpr int kRereads = 3;

    TrackReader(Drive& drive, DataRate rate, HeadConvention asked, CopyObserver& observer);

    struct Result {
        TrackData data;
        int reads = 0;
    };
    // Without `retry`, one pass only: a second pass has already spent these retries on the
    // track before, and retries its own way (persistent_track_reader.h).
    Result Read(TrackPosition position, int physicalCylinder, bool retry = true);

    // The conventions side-1 sectors were found in, the asked one first.
    std::vector<HeadConvention> Side1ConventionsFound() const;

private:
    void ReadPass(TrackPosition position, int physicalCylinder, TrackData& merged);
    TrackData ReadWith(TrackPosition position, int physicalCylinder, HeadConvention convention);

    Drive& drive_;
    DataRate rate_;
    HeadConvention asked_;
    HeadConvention preferred_;
    CopyObserver& observer_;
    bool conventionReported_ = false;
    std::array<int, 2> side1SectorsBy_{}; // indexed by HeadConvention
};

// Takes from `fresh` every sector it holds in a better state than `merged` (good, then a CRC
// error, then any other failure, then not found); returns how many of them are good.
int TakeBetterSectors(TrackData& merged, const TrackData& fresh);

// The head byte conventions that found side-1 sectors, given how many each found (indexed by
// HeadConvention), `first` first.
std::vector<HeadConvention> ConventionsThatFound(HeadConvention first,
                                                 const std::array<int, 2>& sectorsBy);
