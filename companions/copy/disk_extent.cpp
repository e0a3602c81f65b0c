#include "disk_extent.h"

#include "catalogue_checks.h"

#include <algorithm>

namespace {

bool HasOwnTrDosHeaders(Drive& drive, int cylinder, DataRate rate) {
    const auto header = drive.FindSectorHeader(cylinder, 0, rate);
    return header && header->sizeCode == kTrDosSizeCode && header->cylinder == cylinder;
}

int CylinderOfSector(int diskSector, int sides) {
    return diskSector / kSectorsPerTrack / sides;
}

// The cylinders the catalogue's files reach on a disk of `sides`, deleted ones included
// (their space stays used); 0 for a catalogue that can't be read or is none (track 0 of a
// disk with its own loader).
int CylindersTheFilesReach(const CatalogueReading& reading, int sides) {
    const auto* catalogue = std::get_if<Catalogue>(&reading);
    if (catalogue == nullptr ||
        FindsNoCatalogue(CheckConsistency(*catalogue, {kMostCylinders, sides}))) {
        return 0;
    }
    int cylinders = 0;
    for (const CatalogueEntry& entry : catalogue->entries) {
        if (entry.sectors > 0 && entry.firstSector < kSectorsPerTrack) {
            cylinders = std::max(cylinders, CylinderOfSector(entry.EndDiskSector() - 1, sides) + 1);
        }
    }
    return cylinders;
}

} // namespace

DiskExtent ExtentOf(Drive& drive, DataRate rate, const CatalogueReading& catalogue, int sides) {
    const int reach = std::min(kMostCylinders, drive.CylindersReachable());
    const int byFiles = CylindersTheFilesReach(catalogue, sides);
    int formatted = kStandardCylinders;
    while (formatted < reach && HasOwnTrDosHeaders(drive, formatted, rate)) {
        ++formatted;
    }
    DiskExtent extent;
    extent.cylinders = std::max({kStandardCylinders, std::min(byFiles, reach), formatted});
    if (byFiles > reach) {
        for (const CatalogueEntry& entry : std::get<Catalogue>(catalogue).entries) {
            if (!entry.Deleted() && CylinderOfSector(entry.EndDiskSector() - 1, sides) >= reach) {
                extent.filesPastReach.push_back(ShownName(entry));
            }
        }
    }
    return extent;
}
