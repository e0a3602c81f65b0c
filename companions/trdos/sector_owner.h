#pragma once

#include "catalogue.h"

#include <string>

// A sector as the copy procedures name it: logical track and sector number 1..16.
struct SectorAddress {
    int logicalTrack = 0;
    int sector = 1;
    bool operator==(const SectorAddress&) const = default;
};

enum class SectorRole {
    File,               // a file's data
    DeletedFile,        // kept until the disk is compacted; no listed file loses anything
    CatalogueSector,    // track 0, sectors 1..8
    InfoSector,         // track 0, sector 9
    UnusedSystemSector, // track 0, sectors 10..16: TR-DOS keeps nothing there
    FreeSpace,          // no file's data
};

// What a sector held. Files occupy consecutive sectors from their first track and sector. Where
// catalogue entries overlap, the first file that is not deleted wins, then the first deleted one.
// Track 0 sectors 1..9 are always the catalogue and the info sector, whatever entries claim.
struct SectorOwner {
    SectorRole role = SectorRole::FreeSpace;
    CatalogueEntry file{}; // File and DeletedFile only
    int sectorInFile = 0;  // 1 = the file's first sector
};

SectorOwner OwnerOfSector(const Catalogue& catalogue, SectorAddress address);

// For the user: "файл GAME.B (сектор 3 из 12)", "каталог", "служебный сектор",
// "свободное место (данные не потеряны)", "удалённый файл", or for track 0 sectors 10..16
// "неиспользуемый сектор дорожки 0 (данные не потеряны)".
std::string SectorOwnerText(const SectorOwner& owner);
