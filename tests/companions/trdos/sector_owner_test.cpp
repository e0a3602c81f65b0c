// What an unreadable sector held, and what a set of them cost the files.
#include "damage_report.h"
#include "named_rows.h"
#include "sector_owner.h"
#include "disk_files.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// GAME.B on disk sectors 16..27, a deleted file on 28..32, CODE.C on 33..35, free from 36.
const DiskFiles kDisk{.files = {{.name = "GAME", .type = 'B', .param1 = 3000, .sectors = 12},
                                  {.name = "OLD", .sectors = 5, .deleted = true},
                                  {.name = "CODE", .param1 = 32768, .param2 = 700, .sectors = 3}}};

struct OwnerCase {
    const char* name;
    SectorAddress address;
    SectorRole role;
    const char* text;
};

class SectorOwners : public testing::TestWithParam<Named<OwnerCase>> {};

TEST_P(SectorOwners, NameWhatTheSectorHeld) {
    const OwnerCase& c = GetParam();
    // CatalogueOf reads the catalogue of a freshly built image, and OwnerOfSector names a single
    // owner for the sector.
    const SectorOwner owner = OwnerOfSector(CatalogueOf(TrdWithFiles(kDisk)), c.address);
    EXPECT_EQ(owner.role, c.role);
    EXPECT_EQ(SectorOwnerText(owner), c.text);
}

using enum SectorRole;
// Addresses are a track and a sector counted from 1, 16 to a track. {1, 13} is disk sector 28, the
// deleted file's first; {2, 2} is 33, CODE's first; {2, 5} is 36, the first free one. On track 0,
// sectors 1 to 8 are the catalogue, 9 is the info sector and 10 to 16 are unused.
INSTANTIATE_TEST_SUITE_P(
    Table, SectorOwners,
    testing::Values(
        OwnerCase{"FilesFirstSector", {1, 1}, File, "файл GAME.B (сектор 1 из 12)"},
        OwnerCase{"InsideAFile", {1, 3}, File, "файл GAME.B (сектор 3 из 12)"},
        OwnerCase{"FilesLastSector", {1, 12}, File, "файл GAME.B (сектор 12 из 12)"},
        OwnerCase{"DeletedFile", {1, 13}, DeletedFile, "удалённый файл"},
        OwnerCase{"FileAfterTheDeletedOne", {2, 2}, File, "файл CODE.C (сектор 1 из 3)"},
        OwnerCase{
            "RightAfterTheLastFile", {2, 5}, FreeSpace, "свободное место (данные не потеряны)"},
        OwnerCase{
            "LastSectorOfTheDisk", {159, 16}, FreeSpace, "свободное место (данные не потеряны)"},
        OwnerCase{"CatalogueFirst", {0, 1}, CatalogueSector, "каталог"},
        OwnerCase{"CatalogueLast", {0, 8}, CatalogueSector, "каталог"},
        OwnerCase{"InfoSector", {0, 9}, InfoSector, "служебный сектор"},
        OwnerCase{"AfterTheInfoSector",
                  {0, 10},
                  UnusedSystemSector,
                  "неиспользуемый сектор дорожки 0 (данные не потеряны)"},
        OwnerCase{"EndOfTrackZero",
                  {0, 16},
                  UnusedSystemSector,
                  "неиспользуемый сектор дорожки 0 (данные не потеряны)"}),
    RowName());

TEST(SectorOwners, WhereEntriesOverlapALiveFileWinsOverADeletedOne) {
    const Catalogue catalogue =
        CatalogueOf(TrdWithFiles({.files = {{.name = "GONE", .sectors = 4, .deleted = true},
                                                {.name = "OVER", .sectors = 4, .at = 18},
                                                {.name = "ALSO", .sectors = 4, .at = 19}}}));
    // Disk sector 19 is GONE's last, OVER's second and ALSO's first. OVER, listed before ALSO, is
    // the one named.
    const SectorOwner owner = OwnerOfSector(catalogue, {1, 4}); // disk sector 19
    EXPECT_EQ(SectorOwnerText(owner), "файл OVER.C (сектор 2 из 4)");
    // Disk sector 17 lies only in GONE.
    EXPECT_EQ(SectorOwnerText(OwnerOfSector(catalogue, {1, 2})), "удалённый файл");
}

TEST(SectorOwners, ACatalogueEntryOnTrackZeroDoesNotHideTheCatalogue) {
    // BOOT takes disk sectors 4 to 15, which covers track 0's catalogue and info sectors.
    const Catalogue catalogue =
        CatalogueOf(TrdWithFiles({.files = {{.name = "BOOT", .sectors = 12, .at = 4}}}));
    EXPECT_EQ(SectorOwnerText(OwnerOfSector(catalogue, {0, 5})), "каталог");
    EXPECT_EQ(SectorOwnerText(OwnerOfSector(catalogue, {0, 9})), "служебный сектор");
    // Disk sector 9 is past the info sector, so it goes to BOOT as its sector 9 - 4 + 1 = 6.
    EXPECT_EQ(SectorOwnerText(OwnerOfSector(catalogue, {0, 10})), "файл BOOT.C (сектор 6 из 12)");
}

// --- Damage report --------------------------------------------------------------------------

TEST(DamageReport, ListsEachDamagedFileWithItsLostSectorsOnce) {
    const Catalogue catalogue = CatalogueOf(TrdWithFiles(kDisk));
    // The list mixes a duplicate {1, 3} with sectors outside live files: catalogue, info, free,
    // deleted, and track 0's unused sector 12.
    const std::vector<SectorAddress> unreadable{{1, 4},  {2, 5}, {0, 1}, {1, 3}, {0, 9},
                                                {1, 13}, {2, 2}, {1, 3}, {0, 12}};
    // files counts the live files only, 2; the deleted OLD is not counted.
    const DamageReport report = AssessDamage(catalogue, unreadable);
    EXPECT_EQ(report.files, 2);
    EXPECT_EQ(report.WholeFiles(), 0);
    ASSERT_EQ(report.damaged.size(), 2u);
    EXPECT_EQ(ShownName(report.damaged[0].file), "GAME.B");
    // {1, 3} and {1, 4} are GAME's sectors 3 and 4. They are listed once each and in order, though
    // given out of order and {1, 3} twice.
    EXPECT_EQ(report.damaged[0].lostSectors, (std::vector<int>{3, 4}));
    EXPECT_EQ(ShownName(report.damaged[1].file), "CODE.C");
    // {2, 2} is CODE's first sector.
    EXPECT_EQ(report.damaged[1].lostSectors, (std::vector<int>{1}));
    EXPECT_EQ(
        DamageLines(report),
        (std::vector<std::string>{"Файлы целы: 0 из 2; повреждены:", "  GAME.B: сектора 3, 4 из 12",
                                  "  CODE.C: сектор 1 из 3"}));
}

TEST(DamageReport, SectorsOutsideLiveFilesLeaveEveryFileWhole) {
    const Catalogue catalogue = CatalogueOf(TrdWithFiles(kDisk));
    // {1, 16} is disk sector 31, inside the deleted OLD (28 to 32).
    const std::vector<SectorAddress> unreadable{{1, 13}, {1, 16}, {2, 5}, {0, 3}, {159, 16}};
    const DamageReport report = AssessDamage(catalogue, unreadable);
    EXPECT_EQ(report.WholeFiles(), 2);
    EXPECT_EQ(DamageLines(report), (std::vector<std::string>{"Файлы целы: все 2."}));
}

TEST(DamageReport, ASectorSharedByOverlappingFilesDamagesBoth) {
    const Catalogue catalogue =
        CatalogueOf(TrdWithFiles({.files = {{.name = "FIRST", .sectors = 4},
                                                {.name = "SECOND", .sectors = 4, .at = 18},
                                                {.name = "THIRD", .sectors = 1, .at = 40}}}));
    const std::vector<SectorAddress> unreadable{{1, 4}};
    // Disk sector 19 is FIRST's 4th and SECOND's 2nd. Unlike OwnerOfSector, the report charges the
    // loss to both files.
    const DamageReport report = AssessDamage(catalogue, unreadable);
    EXPECT_EQ(report.WholeFiles(), 1);
    EXPECT_EQ(DamageLines(report),
              (std::vector<std::string>{"Файлы целы: 1 из 3; повреждены:",
                                        "  FIRST.C: сектор 4 из 4", "  SECOND.C: сектор 2 из 4"}));
}

TEST(DamageReport, AnEmptyDiskHasNoFilesToLose) {
    // With no files on the disk, the report says so whatever sector was lost.
    const std::vector<SectorAddress> unreadable{{5, 5}};
    EXPECT_EQ(DamageLines(AssessDamage(CatalogueOf(TrdWithFiles({})), unreadable)),
              (std::vector<std::string>{"Файлов на диске нет."}));
}

} // namespace
