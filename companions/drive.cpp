#include "drive.h"

#include <algorithm>

int TrackData::GoodSectors() const {
    return int(std::count(status.begin(), status.end(), SectorStatus::Ok));
}
