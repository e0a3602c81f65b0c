#include "damage_report.h"

#include <algorithm>

DamageReport AssessDamage(const Catalogue& catalogue, std::span<const SectorAddress> unreadable) {
    DamageReport report;
    for (const CatalogueEntry& entry : catalogue.entries) {
        if (entry.Deleted())
            continue;
        ++report.files;
        DamagedFile damage{entry, {}};
        for (const SectorAddress& address : unreadable) {
            const int inFile =
                DiskSectorIndex(address.logicalTrack, address.sector - 1) - entry.FirstDiskSector();
            if (inFile >= 0 && inFile < entry.sectors)
                damage.lostSectors.push_back(inFile + 1);
        }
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
        return {"Файлов на диске нет."};
    if (report.damaged.empty())
        return {"Файлы целы: все " + std::to_string(report.files) + "."};
    std::vector<std::string> lines{"Файлы целы: " + std::to_string(report.WholeFiles()) + " из " +
                                   std::to_string(report.files) + "; повреждены:"};
    for (const DamagedFile& damage : report.damaged) {
        std::string sectors;
        for (int sector : damage.lostSectors)
            sectors += (sectors.empty() ? "" : ", ") + std::to_string(sector);
        lines.push_back("  " + ShownName(damage.file) +
                        (damage.lostSectors.size() == 1 ? ": сектор " : ": сектора ") + sectors +
                        " из " + std::to_string(damage.file.sectors));
    }
    return lines;
}
