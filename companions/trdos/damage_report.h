#pragma once

#include "catalogue.h"
#include "sector_owner.h"

#include <span>
#include <string>
#include <vector>

struct DamagedFile {
    CatalogueEntry file;
    std::vector<int> lostSectors; // within the file, from 1, ascending
};

// What unreadable sectors cost the files of the catalogue (deleted files don't count: their
// data was given up already). A sector that overlapping entries share damages each of them.
struct DamageReport {
    int files = 0;
    std::vector<DamagedFile> damaged; // in catalogue order

    int WholeFiles() const { return files - int(damaged.size()); }
};

DamageReport AssessDamage(const Catalogue& catalogue, std::span<const SectorAddress> unreadable);

// For the summary: how many files came through whole, then one line per damaged file.
std::vector<std::string> DamageLines(const DamageReport& report);
