/*
 * Tells what a disk sector held, given the catalogue, and turns that answer into text for the
 * user. Track 0 sectors up to the info sector get fixed system roles, which are checked first. Any
 * other sector's disk-wide index is matched against each entry's span, and live entries beat
 * deleted ones. A sector nobody claims is either a track 0 leftover or free space.
 */
#include "sector_owner.h"

#include "trdos_messages.h"

#include <optional>

namespace {

std::optional<SectorRole> SystemRole(SectorAddress address) {
    if (address.logicalTrack != 0)
        return std::nullopt;
    if (address.sector <= kCatalogueSectors)
        return SectorRole::CatalogueSector;
    if (address.sector == kInfoSectorNumber)
        return SectorRole::InfoSector;
    return std::nullopt;
}

} // namespace

SectorOwner OwnerOfSector(const Catalogue& catalogue, SectorAddress address) {
    if (const auto role = SystemRole(address))
        return {*role};
    // Sector numbers count from 1, but within-track indices count from 0, hence the -1.
    const int diskSector = DiskSectorIndex(address.logicalTrack, address.sector - 1);
    const CatalogueEntry* deleted = nullptr;
    for (const CatalogueEntry& entry : catalogue.entries) {
        if (!entry.Holds(diskSector))
            continue;
        if (!entry.Deleted())
            return {SectorRole::File, entry, diskSector - entry.FirstDiskSector() + 1};
        // Only the first deleted match is kept, and it is used only when no live entry holds the
        // sector.
        if (!deleted)
            deleted = &entry;
    }
    if (deleted)
        return {SectorRole::DeletedFile, *deleted, diskSector - deleted->FirstDiskSector() + 1};
    // A track 0 sector that no entry claims and that is not a system sector is reported apart from
    // free space.
    return {address.logicalTrack == 0 ? SectorRole::UnusedSystemSector : SectorRole::FreeSpace};
}

std::string SectorOwnerText(const SectorOwner& owner) {
    switch (owner.role) {
    case SectorRole::File:
        return SectorOfFileText(owner.file, owner.sectorInFile);
    case SectorRole::DeletedFile:
        return SectorOfDeletedFileText();
    case SectorRole::CatalogueSector:
        return SectorOfCatalogueText();
    case SectorRole::InfoSector:
        return SectorOfInfoText();
    case SectorRole::UnusedSystemSector:
        return UnusedSystemSectorText();
    case SectorRole::FreeSpace:
        break;
    }
    // FreeSpace, and any role the switch does not handle, ends here.
    return FreeSectorText();
}
