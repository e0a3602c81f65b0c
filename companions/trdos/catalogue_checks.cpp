#include "catalogue_checks.h"

#include "catalogue_check_messages.h"
#include "shown_text.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kFirstFileSector = DiskSectorIndex(1, 0);

// Where the files end: the first sector after every entry's data.
int FilesEnd(const Catalogue& catalogue) {
    int end = kFirstFileSector;
    for (const CatalogueEntry& entry : catalogue.entries)
        end = std::max(end, entry.EndDiskSector());
    return end;
}

// A disk formatted past the 80 cylinders its type says, as magazines and demos were for the
// space: TR-DOS reads it whole all the same.
bool FormattedPastItsType(const DiskGeometry& typed, const DiskGeometry& geometry) {
    return typed.cylinders == kStandardCylinders && geometry.sides == typed.sides &&
           geometry.cylinders > typed.cylinders && geometry.cylinders <= kMostCylinders;
}

void CheckIdAndType(const DiskInfo& info, const DiskGeometry& geometry,
                    std::vector<CatalogueWarning>& warnings) {
    if (info.id != kTrDosId)
        warnings.push_back({CheckFinding::TrDosId, TrDosIdWrong(info.id)});
    const auto typed = GeometryFromDiskType(info.diskType);
    if (!typed) {
        warnings.push_back({CheckFinding::DiskType, DiskTypeUnknownToTrDos(info.diskType)});
    } else if (*typed != geometry && !FormattedPastItsType(*typed, geometry)) {
        warnings.push_back(
            {CheckFinding::DiskType, DiskTypeOfOtherGeometry(info.diskType, *typed, geometry)});
    }
}

void CheckCounts(const Catalogue& catalogue, const DiskInfo& info,
                 std::vector<CatalogueWarning>& warnings) {
    const int entries = int(catalogue.entries.size());
    if (info.fileCount != entries)
        warnings.push_back({CheckFinding::FileCount, FileCountWrong(info.fileCount, entries)});
    if (info.deletedCount != catalogue.DeletedFiles())
        warnings.push_back({CheckFinding::DeletedCount,
                            DeletedCountWrong(info.deletedCount, catalogue.DeletedFiles())});
}

void CheckFreeSpace(const Catalogue& catalogue, const DiskInfo& info, const DiskGeometry& geometry,
                    std::vector<CatalogueWarning>& warnings) {
    const int end = FilesEnd(catalogue);
    const int free = std::max(0, geometry.Tracks() * kSectorsPerTrack - end);
    // Past 80 cylinders, the formatting tool may have counted the free space of the 80 alone.
    const int freeOf80 = std::max(0, kStandardCylinders * geometry.sides * kSectorsPerTrack - end);
    const bool countedOn80 = geometry.cylinders > kStandardCylinders && info.freeSectors == freeOf80;
    if (info.freeSectors != free && !countedOn80)
        warnings.push_back({CheckFinding::FreeSectors, FreeSectorsWrong(info.freeSectors, free)});
    const int firstFree = DiskSectorIndex(info.firstFreeTrack, info.firstFreeSector);
    if (info.firstFreeSector >= kSectorsPerTrack || firstFree != end)
        warnings.push_back({CheckFinding::FirstFree, FirstFreeWrong(info, end)});
}

void CheckPlacement(const Catalogue& catalogue, const DiskGeometry& geometry,
                    std::vector<CatalogueWarning>& warnings) {
    const int diskEnd = geometry.Tracks() * kSectorsPerTrack;
    std::vector<const CatalogueEntry*> byStart;
    for (const CatalogueEntry& entry : catalogue.entries) {
        if (entry.sectors == 0)
            continue;
        byStart.push_back(&entry);
        if (entry.FirstDiskSector() < kFirstFileSector)
            warnings.push_back({CheckFinding::SystemTrack, FileOnSystemTrack(entry)});
        if (entry.EndDiskSector() > diskEnd)
            warnings.push_back({CheckFinding::PastDiskEnd,
                                FilePastDiskEnd(entry, geometry.Tracks(),
                                                entry.EndDiskSector() -
                                                    std::max(diskEnd, entry.FirstDiskSector()))});
    }
    // Sorted by start, an entry overlaps an earlier one exactly when it starts before the
    // furthest end so far; each is reported once, with the file it runs into.
    std::ranges::stable_sort(byStart, {}, &CatalogueEntry::FirstDiskSector);
    const CatalogueEntry* furthest = nullptr;
    for (const CatalogueEntry* entry : byStart) {
        if (furthest && entry->FirstDiskSector() < furthest->EndDiskSector()) {
            const int shared = std::min(entry->EndDiskSector(), furthest->EndDiskSector()) -
                               entry->FirstDiskSector();
            warnings.push_back({CheckFinding::Overlap, FilesOverlap(*furthest, *entry, shared)});
        }
        if (!furthest || entry->EndDiskSector() > furthest->EndDiskSector())
            furthest = entry;
    }
}

void CheckLengths(const Catalogue& catalogue, std::vector<CatalogueWarning>& warnings) {
    for (const CatalogueEntry& entry : catalogue.entries)
        if (entry.LengthInBytes() > entry.sectors * kSectorSize)
            warnings.push_back({CheckFinding::LengthPastSectors, FileLongerThanSectors(entry)});
}

bool Impossible(const CatalogueEntry& entry, int diskEnd) {
    return entry.firstSector >= kSectorsPerTrack ||
           (entry.sectors > 0 &&
            (entry.FirstDiskSector() < kFirstFileSector || entry.EndDiskSector() > diskEnd)) ||
           entry.LengthInBytes() > entry.sectors * kSectorSize;
}

constexpr int kFewestEntriesForAVerdict = 8;

std::optional<CatalogueWarning> NotACatalogue(const Catalogue& catalogue,
                                              const DiskGeometry& geometry) {
    const int entries = int(catalogue.entries.size());
    const int impossible = int(std::ranges::count_if(catalogue.entries, [&](const auto& entry) {
        return Impossible(entry, geometry.Tracks() * kSectorsPerTrack);
    }));
    if (entries < kFewestEntriesForAVerdict || 2 * impossible <= entries)
        return std::nullopt;
    return CatalogueWarning{CheckFinding::NotACatalogue, NotATrDosCatalogue(impossible, entries)};
}

void CheckLabel(const DiskInfo& info, std::vector<CatalogueWarning>& warnings) {
    std::vector<std::uint8_t> unprintable;
    for (std::uint8_t byte : info.label)
        if (!IsPrintableTrDosByte(byte))
            unprintable.push_back(byte);
    if (!unprintable.empty())
        warnings.push_back({CheckFinding::Label, LabelUnprintable(unprintable)});
}

} // namespace

std::vector<CatalogueWarning> CheckConsistency(const Catalogue& catalogue,
                                               const DiskGeometry& geometry) {
    if (auto verdict = NotACatalogue(catalogue, geometry))
        return {*verdict};
    std::vector<CatalogueWarning> warnings;
    if (catalogue.info) {
        CheckIdAndType(*catalogue.info, geometry, warnings);
        CheckCounts(catalogue, *catalogue.info, warnings);
        CheckFreeSpace(catalogue, *catalogue.info, geometry, warnings);
        CheckLabel(*catalogue.info, warnings);
    } else {
        warnings.push_back({CheckFinding::InfoSectorUnread, InfoSectorNotChecked()});
    }
    CheckPlacement(catalogue, geometry, warnings);
    CheckLengths(catalogue, warnings);
    return warnings;
}

bool FindsNoCatalogue(const std::vector<CatalogueWarning>& warnings) {
    return warnings.size() == 1 && warnings.front().finding == CheckFinding::NotACatalogue;
}
