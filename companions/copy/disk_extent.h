#pragma once

#include "catalogue.h"
#include "drive.h"

#include <string>
#include <vector>

// How far a disk whose type says 80 cylinders really goes. Magazine and demo disks were often
// formatted to 82-84 cylinders for the space; TR-DOS reads them, but their disk type still
// says 80. Two things tell: where the catalogue puts its files, and TR-DOS headers found on the
// cylinders past 80.
struct DiskExtent {
    int cylinders = kStandardCylinders;
    // Files that lie, wholly or in part, past the cylinders the drive reaches: cut short.
    std::vector<std::string> filesPastReach;
};

// The disk's extent: as far as its files reach and as its tracks are formatted in TR-DOS's
// layout past 80 (each cylinder's headers carrying its own number), up to 84 and to what the
// drive reaches.
DiskExtent ExtentOf(Drive& drive, DataRate rate, const CatalogueReading& catalogue, int sides);
