/*
 * Turns a list of unreadable sector addresses into what each live file lost, then into summary
 * lines. AssessDamage maps every address to a disk-wide sector index and tests it against each
 * entry's range, so one address can damage several overlapping entries; DamageLines only reads the
 * finished report.
 */
#include "damage_report.h"

#include "trdos_messages.h"

#include <algorithm>

DamageReport AssessDamage(const Catalogue& catalogue, std::span<const SectorAddress> unreadable) {
    DamageReport report;
    for (const CatalogueEntry& entry : catalogue.entries) {
        if (entry.Deleted())
            continue;
        ++report.files;
        DamagedFile damage{entry, {}};
        for (const SectorAddress& address : unreadable) {
            // Sector IDs count from 1, so subtracting 1 gives the zero-based sector within the
            // track that DiskSectorIndex takes; the difference is then the sector's place within
            // this file, negative when it lies before it.
            const int inFile =
                DiskSectorIndex(address.logicalTrack, address.sector - 1) - entry.FirstDiskSector();
            if (inFile >= 0 && inFile < entry.sectors)
                damage.lostSectors.push_back(inFile + 1);
        }
        // An address listed twice in unreadable would report one sector twice; sorting lets unique
        // drop the repeats and keeps lostSectors ascending.
        std::ranges::sort(damage.lostSectors);
        const auto repeats = std::ranges::unique(damage.lostSectors);
        damage.lostSectors.erase(repeats.begin(), repeats.end());
        if (!damage.lostSectors.empty())
            report.damaged.push_back(std::move(damage));
    }
    return report;
}

std::vector<std::string> DamageLines(const DamageReport& report) {
    if (report.files == 0)
        return {NoFilesOnDisk()};
    if (report.damaged.empty())
        return {AllFilesWhole(report.files)};
    std::vector<std::string> lines{SomeFilesWhole(report.WholeFiles(), report.files)};
    for (const DamagedFile& damage : report.damaged)
        lines.push_back(DamagedFileLine(damage.file, damage.lostSectors));
    return lines;
}
