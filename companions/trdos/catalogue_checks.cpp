/*
 * Checks a read catalogue and its info sector against each other and against the disk geometry.
 * Each finding is added as a Russian warning to one vector. NotACatalogue runs first; if most
 * entries are impossible, its single verdict is the whole result. Otherwise, with the info sector
 * read, the id and type, the counts, the free space and the label are checked in that order;
 * without it, one InfoSectorUnread warning takes their place. File placement and lengths are
 * checked either way. The free-space checks measure against FilesEnd, the furthest end of any
 * entry.
 */
#include "catalogue_checks.h"

#include "shown_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Track 1, sector 0 is disk sector 16, the first after the catalogue track.
constexpr int kFirstFileSector = DiskSectorIndex(1, 0);

// "0x" plus two hex digits and the terminator fit in the 8-byte buffer.
std::string Hex(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string Position(int diskSector) {
    return "дорожка " + std::to_string(diskSector / kSectorsPerTrack) + ", сектор " +
           std::to_string(diskSector % kSectorsPerTrack + 1);
}

std::string GeometryText(const DiskGeometry& geometry) {
    return std::to_string(geometry.cylinders) + " цилиндров, " +
           (geometry.sides == 2 ? "2 стороны" : "1 сторона");
}

std::string FileText(const CatalogueEntry& entry) {
    return (entry.Deleted() ? "удалённый файл " : "файл ") + ShownName(entry);
}

// Where the files end: the first sector after every entry's data.
int FilesEnd(const Catalogue& catalogue) {
    // Starting at 16 puts the end of an empty catalogue at track 1, sector 0. Entries ending
    // lower, such as ones on track 0, never pull it below that. Deleted entries count, since their
    // space stays used.
    int end = kFirstFileSector;
    for (const CatalogueEntry& entry : catalogue.entries)
        end = std::max(end, entry.EndDiskSector());
    return end;
}

std::string SystemTrackText(const CatalogueEntry& entry) {
    const std::string start = FileText(entry) + " начинается на служебной дорожке 0 (сектор " +
                              std::to_string(entry.firstSector + 1) + "): ";
    // firstSector counts from 0, so values below 9 mean the data start in sectors 1..9, over the
    // catalogue or the info sector.
    if (entry.firstSector < kInfoSectorNumber)
        return start + "его данные и каталог со служебным сектором занимают одни и те же "
                       "сектора, испорчено одно из двух";
    return start + "TR-DOS сама так файлы не кладёт; каталог не задет, файл цел";
}

// A disk formatted past the 80 cylinders its type says, as magazines and demos were for the
// space: TR-DOS reads it whole all the same.
bool FormattedPastItsType(const DiskGeometry& typed, const DiskGeometry& geometry) {
    // Only a type of 80 cylinders qualifies, with the same sides and up to kMostCylinders: type
    // 80x2 on an 83x2 disk passes if 83 is within that limit.
    return typed.cylinders == kStandardCylinders && geometry.sides == typed.sides &&
           geometry.cylinders > typed.cylinders && geometry.cylinders <= kMostCylinders;
}

void CheckIdAndType(const DiskInfo& info, const DiskGeometry& geometry,
                    std::vector<CatalogueWarning>& warnings) {
    // The id and type checks are independent, so both can be reported for one disk.
    if (info.id != kTrDosId)
        warnings.push_back({CheckFinding::TrDosId,
                            "метка TR-DOS в служебном секторе (байт 0xE7) = " + Hex(info.id) +
                                " вместо 0x10: служебный сектор испорчен или диск размечен не "
                                "TR-DOS; TR-DOS и эмуляторы могут не принять такой диск"});
    // An empty result means the type byte is none TR-DOS knows, and no size comparison is
    // possible.
    const auto typed = GeometryFromDiskType(info.diskType);
    if (!typed) {
        warnings.push_back({CheckFinding::DiskType,
                            "тип диска в служебном секторе (байт 0xE3) = " + Hex(info.diskType) +
                                ", а TR-DOS знает только 0x16..0x19: TR-DOS не узнает размер "
                                "диска и может отказаться писать на него"});
    } else if (*typed != geometry && !FormattedPastItsType(*typed, geometry)) {
        // The consequence is chosen by comparing the track totals of the type's geometry and the
        // disk's.
        warnings.push_back({CheckFinding::DiskType,
                            "тип диска " + Hex(info.diskType) + " (" + GeometryText(*typed) +
                                "), а у диска " + GeometryText(geometry) +
                                ": TR-DOS считает размер по типу и " +
                                (typed->Tracks() > geometry.Tracks()
                                     ? "станет писать на дорожки, которых у диска нет"
                                     : "не увидит часть дорожек диска")});
    }
}

void CheckCounts(const Catalogue& catalogue, const DiskInfo& info,
                 std::vector<CatalogueWarning>& warnings) {
    // The recorded count is compared with all entries up to the end mark, deleted ones included.
    const int entries = int(catalogue.entries.size());
    if (info.fileCount != entries)
        warnings.push_back(
            {CheckFinding::FileCount,
             "в служебном секторе записано файлов " + std::to_string(info.fileCount) +
                 " (байт 0xE4), а в каталоге " + std::to_string(entries) +
                 " вместе с удалёнными: TR-DOS запишет следующий файл " +
                 (info.fileCount < entries ? "поверх записи каталога уже существующего файла"
                                           : "за концом каталога, и этого файла не будет видно")});
    // Deleted entries are those whose first name byte is the deleted mark.
    if (info.deletedCount != catalogue.DeletedFiles())
        warnings.push_back({CheckFinding::DeletedCount,
                            "в служебном секторе удалённых файлов " +
                                std::to_string(info.deletedCount) + " (байт 0xF4), а в каталоге " +
                                std::to_string(catalogue.DeletedFiles()) +
                                ": TR-DOS покажет неверное число удалённых; на сами файлы это не "
                                "влияет"});
}

void CheckFreeSpace(const Catalogue& catalogue, const DiskInfo& info, const DiskGeometry& geometry,
                    std::vector<CatalogueWarning>& warnings) {
    const int end = FilesEnd(catalogue);
    // Free space is the disk's sectors less the files' end, clamped at 0 for files running past
    // the disk. With Tracks() of 160 (2560 sectors), an empty disk leaves 2544.
    const int free = std::max(0, geometry.Tracks() * kSectorsPerTrack - end);
    // Past 80 cylinders, the formatting tool may have counted the free space of the 80 alone.
    const int freeOf80 = std::max(0, kStandardCylinders * geometry.sides * kSectorsPerTrack - end);
    // A disk over 80 cylinders is accepted when its recorded free space matches what 80 cylinders
    // would leave.
    const bool countedOn80 = geometry.cylinders > kStandardCylinders && info.freeSectors == freeOf80;
    if (info.freeSectors != free && !countedOn80)
        warnings.push_back(
            {CheckFinding::FreeSectors,
             "в служебном секторе свободно секторов " + std::to_string(info.freeSectors) +
                 ", а по каталогу " + std::to_string(free) + ": TR-DOS " +
                 (info.freeSectors > free
                      ? "сочтёт, что места больше, чем есть, и может начать писать файл за "
                        "концом диска"
                      : "сочтёт диск заполненным раньше времени; файлы от этого не страдают")});
    // A sector byte of 16 or more is flagged even when the index matches: track 0, sector 32 gives
    // index 32, the same as track 2, sector 0.
    const int firstFree = DiskSectorIndex(info.firstFreeTrack, info.firstFreeSector);
    if (info.firstFreeSector >= kSectorsPerTrack || firstFree != end)
        warnings.push_back(
            {CheckFinding::FirstFree,
             "первый свободный сектор в служебном секторе (байты 0xE1, 0xE2) — дорожка " +
                 std::to_string(info.firstFreeTrack) + ", сектор " +
                 std::to_string(info.firstFreeSector + 1) + ", а по каталогу — " + Position(end) +
                 ": " +
                 (firstFree < end ? "TR-DOS запишет следующий файл поверх уже записанных"
                                  : "TR-DOS не использует сектора между ними (" +
                                        std::to_string(firstFree - end) +
                                        "), пока диск не "
                                        "сжат")});
}

void CheckPlacement(const Catalogue& catalogue, const DiskGeometry& geometry,
                    std::vector<CatalogueWarning>& warnings) {
    // One past the disk's last sector: no entry may end beyond this.
    const int diskEnd = geometry.Tracks() * kSectorsPerTrack;
    std::vector<const CatalogueEntry*> byStart;
    for (const CatalogueEntry& entry : catalogue.entries) {
        // Entries with no sectors cover nothing, so they can't lie on track 0, run past the end or
        // overlap; they are also left out of the sort below.
        if (entry.sectors == 0)
            continue;
        byStart.push_back(&entry);
        if (entry.FirstDiskSector() < kFirstFileSector)
            warnings.push_back({CheckFinding::SystemTrack, SystemTrackText(entry)});
        // Missing is the end less whichever is later, the disk end or the file's start. Starting
        // at 2550 with 20 sectors on a 2560-sector disk misses 10; starting at 2600 with 5 misses
        // all 5.
        if (entry.EndDiskSector() > diskEnd)
            warnings.push_back({CheckFinding::PastDiskEnd,
                                FileText(entry) + " (начало — " +
                                    Position(entry.FirstDiskSector()) + ", секторов " +
                                    std::to_string(entry.sectors) +
                                    ") выходит за конец диска (дорожек " +
                                    std::to_string(geometry.Tracks()) + "): последних " +
                                    std::to_string(entry.EndDiskSector() -
                                                   std::max(diskEnd, entry.FirstDiskSector())) +
                                    " его секторов на диске нет, файл неполный"});
    }
    // Sorted by start, an entry overlaps an earlier one exactly when it starts before the
    // furthest end so far; each is reported once, with the file it runs into.
    std::ranges::stable_sort(byStart, {}, &CatalogueEntry::FirstDiskSector);
    // Holds the entry with the furthest end seen so far; the stable sort keeps catalogue order
    // among equal starts.
    const CatalogueEntry* furthest = nullptr;
    for (const CatalogueEntry* entry : byStart) {
        if (furthest && entry->FirstDiskSector() < furthest->EndDiskSector()) {
            // The overlap runs to whichever end comes first: furthest 100..110 with entry 105..108
            // shares 3; with entry 105..120 it shares 5.
            const int shared = std::min(entry->EndDiskSector(), furthest->EndDiskSector()) -
                               entry->FirstDiskSector();
            warnings.push_back(
                {CheckFinding::Overlap, FileText(*furthest) + " и " + FileText(*entry) +
                                            " занимают одни и те же сектора (общих " +
                                            std::to_string(shared) + ", первый — " +
                                            Position(entry->FirstDiskSector()) +
                                            "): хотя бы один из них испорчен"});
        }
        // On equal ends the earlier entry stays, so a later file is reported against the first one
        // it runs into.
        if (!furthest || entry->EndDiskSector() > furthest->EndDiskSector())
            furthest = entry;
    }
}

void CheckLengths(const Catalogue& catalogue, std::vector<CatalogueWarning>& warnings) {
    // The byte length is checked against sectors * 256. This runs for every entry, with
    // zero-sector ones passing only with length 0.
    for (const CatalogueEntry& entry : catalogue.entries)
        if (entry.LengthInBytes() > entry.sectors * kSectorSize)
            warnings.push_back({CheckFinding::LengthPastSectors,
                                FileText(entry) + ": длина " +
                                    std::to_string(entry.LengthInBytes()) + " байт, а в его " +
                                    std::to_string(entry.sectors) + " секторах помещается " +
                                    std::to_string(entry.sectors * kSectorSize) +
                                    "; конец файла потерян или запись каталога испорчена"});
}

// A first sector of 16 or more is impossible on its own. Track 0 and the disk end are judged only
// for entries with sectors, as in CheckPlacement.
bool Impossible(const CatalogueEntry& entry, int diskEnd) {
    return entry.firstSector >= kSectorsPerTrack ||
           (entry.sectors > 0 && (entry.FirstDiskSector() < kFirstFileSector ||
                                  entry.EndDiskSector() > diskEnd)) ||
           entry.LengthInBytes() > entry.sectors * kSectorSize;
}

// Catalogues with fewer entries never get the verdict, however many are impossible.
constexpr int kFewestEntriesForAVerdict = 8;

std::optional<CatalogueWarning> NotACatalogue(const Catalogue& catalogue,
                                              const DiskGeometry& geometry) {
    const int entries = int(catalogue.entries.size());
    const int impossible = int(std::ranges::count_if(catalogue.entries, [&](const auto& entry) {
        return Impossible(entry, geometry.Tracks() * kSectorsPerTrack);
    }));
    // The verdict needs strictly more than half: 10 entries need 6 impossible, and 5 of 10 is not
    // enough.
    if (entries < kFewestEntriesForAVerdict || 2 * impossible <= entries)
        return std::nullopt;
    return CatalogueWarning{
        CheckFinding::NotACatalogue,
        "на дорожке 0 не каталог TR-DOS: невозможных записей " + std::to_string(impossible) +
            " из " + std::to_string(entries) +
            " (начало за 16-м сектором, на дорожке 0 или за концом диска, длина больше своих "
            "секторов); это диск со своим загрузчиком или вовсе не TR-DOS, его сектора "
            "копируются как есть, а файлы по такому каталогу искать бессмысленно"};
}

void CheckLabel(const DiskInfo& info, std::vector<CatalogueWarning>& warnings) {
    // Unprintable label bytes are gathered as a hex list; the warning is added only if at least
    // one was found.
    std::string unprintable;
    for (std::uint8_t byte : info.label)
        if (!IsPrintableTrDosByte(byte))
            unprintable += (unprintable.empty() ? "" : ", ") + Hex(byte);
    if (!unprintable.empty())
        warnings.push_back({CheckFinding::Label,
                            "в метке диска непечатаемые байты (" + unprintable +
                                "): метка показана с «?» на их месте; на файлы это не влияет"});
}

} // namespace

std::vector<CatalogueWarning> CheckConsistency(const Catalogue& catalogue,
                                               const DiskGeometry& geometry) {
    // Returning the verdict alone drops every other check, so no noise from the entries is listed.
    if (auto verdict = NotACatalogue(catalogue, geometry))
        return {*verdict};
    std::vector<CatalogueWarning> warnings;
    if (catalogue.info) {
        CheckIdAndType(*catalogue.info, geometry, warnings);
        CheckCounts(catalogue, *catalogue.info, warnings);
        CheckFreeSpace(catalogue, *catalogue.info, geometry, warnings);
        CheckLabel(*catalogue.info, warnings);
    } else {
        warnings.push_back({CheckFinding::InfoSectorUnread,
                            "служебный сектор (дорожка 0, сектор 9) не прочитан: тип диска, "
                            "метку и свободное место проверить нельзя; список файлов взят из "
                            "каталога"});
    }
    // Placement and lengths need only the entries and the geometry, so they run whether or not the
    // info sector was read.
    CheckPlacement(catalogue, geometry, warnings);
    CheckLengths(catalogue, warnings);
    return warnings;
}

bool FindsNoCatalogue(const std::vector<CatalogueWarning>& warnings) {
    // CheckConsistency returns the NotACatalogue finding only alone, so exactly one such warning
    // identifies that result.
    return warnings.size() == 1 && warnings.front().finding == CheckFinding::NotACatalogue;
}
