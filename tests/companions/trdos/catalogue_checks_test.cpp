// Consistency warnings: what each inconsistency of catalogue, info sector and disk gives.
#include "catalogue_checks.h"
#include "disk_files.h"
#include "named_rows.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using enum CheckFinding;

// Laid back to back from track 1, these take 4 + 27 + 8 = 39 sectors. An 80×2 disk should then
// show 2544 − 39 = 2505 free, and a first free sector of 16 + 39 = 55, that is track 3 sector 8
// counting sectors from 1. The FreeSectors and FirstFree rows compare against these numbers.
// SCREEN has no type and is shown as C.
const std::vector<DiskFile> kThreeFiles{
    {.name = "GAME", .type = 'B', .param1 = 1000, .param2 = 900, .sectors = 4},
    {.name = "SCREEN", .param1 = 16384, .param2 = 6912, .sectors = 27},
    {.name = "LEVELS", .type = 'D', .param2 = 2000, .sectors = 8}};

// Every file takes 19 sectors, and i % 9 == 4 makes files 4, 13, 22 and so on deleted. Deleted
// files keep their sectors, so 128 files need 2432 of the 2544 free sectors and a full catalogue
// still fits an 80×2 disk.
std::vector<DiskFile> ManyFiles(int count) {
    std::vector<DiskFile> files;
    for (int i = 0; i < count; ++i)
        files.push_back({.name = "F" + std::to_string(i), .sectors = 19, .deleted = i % 9 == 4});
    return files;
}

// Track 0's catalogue sectors full of bytes no TR-DOS wrote (but no end-of-catalogue byte),
// the info sector left right: what a .trd of something else looks like.
std::vector<std::pair<std::size_t, std::uint8_t>> GarbageCatalogue() {
    std::vector<std::pair<std::size_t, std::uint8_t>> patches;
    // A fixed seed gives the same bytes on every run, so the test result does not vary.
    std::uint32_t state = 12345;
    // 8 × 256 bytes cover catalogue sectors 1–8, all 128 entries of 16 bytes. The info sector,
    // sector 9 at offset 0x800, is not patched.
    for (std::size_t at = 0; at < 8 * 256; ++at) {
        state = state * 1103515245u + 12345u;
        const auto byte = std::uint8_t(state >> 16);
        // Setting bit 1 on the first byte of each 16-byte entry keeps that byte from being 0 or 1.
        // No entry then reads as the end of the catalogue or as a deleted file, so all 128 entries
        // are judged.
        patches.emplace_back(at, at % 16 == 0 ? std::uint8_t(byte | 0x02) : byte);
    }
    return patches;
}

// Half of eight entries impossible (their lengths), the other half sound: no verdict.
std::vector<DiskFile> HalfImpossible() {
    // Each file has 2 sectors, room for 512 bytes. Odd i claims 600 bytes and even i 100, so four
    // entries are impossible. The expected findings are four LengthPastSectors and no
    // NotACatalogue: half the entries wrong does not mark track 0 as something else.
    std::vector<DiskFile> files;
    for (int i = 0; i < 8; ++i)
        files.push_back({.name = "H" + std::to_string(i), .param2 = std::uint16_t(i % 2 ? 600 : 100),
                         .sectors = 2});
    return files;
}

// One table row: the disk to build, what the check is told about it, and what it must say.
struct CheckCase {
    const char* name;
    DiskFiles disk{};
    // The geometry the disk was found to have, handed to CheckConsistency to compare with the info
    // sector's type byte.
    DiskGeometry found{80, 2};
    // False marks sector 9 unread, so its contents must give no warning of their own.
    bool infoRead = true;
    // A finding listed twice must be warned about twice.
    std::vector<CheckFinding> findings{}; // in any order
    std::vector<const char*> textParts{}; // each in one of the warnings
};

class ConsistencyChecks : public testing::TestWithParam<Named<CheckCase>> {};

TEST_P(ConsistencyChecks, WarnAboutEachInconsistencyAndNothingElse) {
    const CheckCase& c = GetParam();
    const auto trd = TrdWithFiles(c.disk);
    SectorsRead read;
    // All sixteen sectors of track 0 start as read. Bit kInfoSectorNumber − 1 then takes infoRead,
    // since sectors count from 1 and bits from 0.
    read.set();
    read.set(kInfoSectorNumber - 1, c.infoRead);
    // Only track 0 goes to the reader; facts about the whole disk come in through found.
    const auto reading = ReadCatalogue(std::span(trd).first<kTrackSize>(), read);
    ASSERT_TRUE(std::holds_alternative<Catalogue>(reading));
    const auto warnings = CheckConsistency(std::get<Catalogue>(reading), c.found);

    std::vector<CheckFinding> found;
    std::string texts;
    // Each warning gives one finding and one text. The texts are joined so that a text part may be
    // looked for across every warning.
    for (const CatalogueWarning& warning : warnings) {
        found.push_back(warning.finding);
        texts += warning.text + "\n";
    }
    auto expected = c.findings;
    // Sorting both sides compares the findings as multisets: their order is free, but a missing or
    // extra repeat still fails.
    std::ranges::sort(found);
    std::ranges::sort(expected);
    // On a mismatch the warnings' texts are printed to show what was actually said.
    EXPECT_EQ(found, expected) << texts;
    for (const char* part : c.textParts)
        EXPECT_NE(texts.find(part), std::string::npos) << part << "\n" << texts;
}

// Worked numbers behind the rows: 0xE5/0xE6 = 0xF0, 0x09 claim 2544 free against the catalogue's
// 2505. 0xE1 = 3 puts the first free sector at track 3 sector 4, absolute 51, inside LEVELS
// (47–54). INTRUDER at absolute 18 shares 18 and 19 with GAME's 16–19, first at track 1 sector 3.
// LONG at 2550 with 20 sectors ends at 2569 of 2560. BIG ends at 1399, 120 past a 40×2 disk's
// 1280. BOOT's 2–15 covers the catalogue; LOADER's 9–15 starts after the info sector.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsistencyChecks,
    testing::Values(
        CheckCase{.name = "EmptyDisk", .disk = {}},
        CheckCase{.name = "FilesAndADeletedOne",
                  .disk = {.files = {kThreeFiles[0],
                                     {.name = "X", .sectors = 3, .deleted = true},
                                     kThreeFiles[1]}}},
        CheckCase{.name = "FullCatalogue", .disk = {.files = ManyFiles(128)}},
        CheckCase{.name = "FortyTrackDisk",
                  .disk = {.files = kThreeFiles, .geometry = {40, 1}, .diskType = 0x19},
                  .found = {40, 1}},
        CheckCase{.name = "NoTrDosId",
                  .disk = {.files = kThreeFiles, .patches = {{kInfo + 0xE7, 0x00}}},
                  .findings = {TrDosId},
                  .textParts = {"(байт 0xE7) = 0x00 вместо 0x10"}},
        CheckCase{.name = "UnknownDiskType",
                  .disk = {.files = kThreeFiles, .patches = {{kInfo + 0xE3, 0x20}}},
                  .findings = {DiskType},
                  .textParts = {"(байт 0xE3) = 0x20"}},
        CheckCase{.name = "TypeBiggerThanTheDisk",
                  .disk = {.files = kThreeFiles, .geometry = {40, 2}, .diskType = 0x16},
                  .found = {40, 2},
                  .findings = {DiskType},
                  .textParts = {"тип диска 0x16 (80 цилиндров, 2 стороны), а у диска 40 "
                                "цилиндров, 2 стороны",
                                "дорожки, которых у диска нет"}},
        CheckCase{.name = "TypeSmallerThanTheDisk",
                  .disk = {.files = kThreeFiles, .geometry = {80, 1}, .diskType = 0x19},
                  .found = {80, 1},
                  .findings = {DiskType},
                  .textParts = {"не увидит часть дорожек"}},
        CheckCase{.name = "FileCountTooLow",
                  .disk = {.files = kThreeFiles, .patches = {{kInfo + 0xE4, 1}}},
                  .findings = {FileCount},
                  .textParts = {"файлов 1 (байт 0xE4), а в каталоге 3", "поверх записи"}},
        CheckCase{.name = "FileCountTooHigh",
                  .disk = {.files = kThreeFiles, .patches = {{kInfo + 0xE4, 7}}},
                  .findings = {FileCount},
                  .textParts = {"за концом каталога"}},
        CheckCase{.name = "DeletedCountWrong",
                  .disk = {.files = kThreeFiles, .patches = {{kInfo + 0xF4, 2}}},
                  .findings = {DeletedCount},
                  .textParts = {"удалённых файлов 2 (байт 0xF4), а в каталоге 0"}},
        CheckCase{
            .name = "MoreFreeThanThereIs",
            .disk = {.files = kThreeFiles, .patches = {{kInfo + 0xE5, 0xF0}, {kInfo + 0xE6, 0x09}}},
            .findings = {FreeSectors},
            .textParts = {"свободно секторов 2544, а по каталогу 2505", "за концом диска"}},
        CheckCase{.name = "LessFreeThanThereIs",
                  .disk = {.files = kThreeFiles, .patches = {{kInfo + 0xE6, 0x00}}},
                  .findings = {FreeSectors},
                  .textParts = {"заполненным раньше времени"}},
        CheckCase{.name = "FirstFreeInsideAFile",
                  .disk = {.files = kThreeFiles, .patches = {{kInfo + 0xE1, 3}}},
                  .findings = {FirstFree},
                  .textParts = {"(байты 0xE1, 0xE2) — дорожка 3, сектор 4, а по каталогу — "
                                "дорожка 3, сектор 8",
                                "поверх уже записанных"}},
        CheckCase{.name = "FirstFreeBeyondTheFiles",
                  .disk = {.files = kThreeFiles, .patches = {{kInfo + 0xE2, 4}}},
                  .findings = {FirstFree},
                  .textParts = {"сектора между ними (16)"}},
        CheckCase{.name = "OverlappingFiles",
                  .disk = {.files = {kThreeFiles[0],
                                     {.name = "INTRUDER", .sectors = 10, .at = 18},
                                     {.name = "AFTER", .sectors = 2, .at = 40}}},
                  .findings = {Overlap},
                  .textParts = {"файл GAME.B и файл INTRUDER.C занимают одни и те же сектора "
                                "(общих 2, первый — дорожка 1, сектор 3)"}},
        CheckCase{.name = "ThreeFilesOnOnePlace",
                  .disk = {.files = {{.name = "A", .sectors = 8},
                                     {.name = "B", .sectors = 1, .at = 17},
                                     {.name = "GONE", .sectors = 2, .deleted = true, .at = 20}}},
                  .findings = {Overlap, Overlap},
                  .textParts = {"файл A.C и файл B.C", "файл A.C и удалённый файл ?ONE.C"}},
        CheckCase{.name = "FileRunsPastTheEnd",
                  .disk = {.files = {kThreeFiles[0], {.name = "LONG", .sectors = 20, .at = 2550}}},
                  .findings = {PastDiskEnd},
                  .textParts = {"файл LONG.C (начало — дорожка 159, сектор 7, секторов 20) "
                                "выходит за конец диска (дорожек 160): последних 10"}},
        CheckCase{.name = "FileRunsPastTheEndOfAFortyTrackDisk",
                  .disk = {.files = {{.name = "BIG", .sectors = 200, .at = 1200}},
                           .geometry = {40, 2},
                           .diskType = 0x17},
                  .found = {40, 2},
                  .findings = {PastDiskEnd},
                  .textParts = {"последних 120 его секторов на диске нет"}},
        CheckCase{.name = "FileOverTheCatalogue",
                  .disk = {.files = {{.name = "BOOT", .sectors = 14, .at = 2}}},
                  .findings = {SystemTrack},
                  .textParts = {"файл BOOT.C начинается на служебной дорожке 0 (сектор 3)",
                                "испорчено одно из двух"}},
        CheckCase{.name = "FileInTheUnusedPartOfTrackZero",
                  .disk = {.files = {{.name = "LOADER", .sectors = 7, .at = 9}}},
                  .findings = {SystemTrack},
                  .textParts = {"(сектор 10)", "каталог не задет"}},
        CheckCase{
            .name = "LabelWithControlBytes",
            .disk = {.files = kThreeFiles, .patches = {{kInfo + 0xF6, 0x00}, {kInfo + 0xFC, 0x7F}}},
            .findings = {Label},
            .textParts = {"непечатаемые байты (0x00, 0x7F)"}},
        CheckCase{.name = "InfoSectorUnreadOverlapStillFound",
                  .disk = {.files = {kThreeFiles[0], {.name = "X", .sectors = 2, .at = 17}},
                           .patches = {{kInfo + 0xE7, 0x00}}},
                  .infoRead = false,
                  .findings = {InfoSectorUnread, Overlap},
                  .textParts = {"служебный сектор (дорожка 0, сектор 9) не прочитан"}},
        CheckCase{.name = "LengthMoreThanItsSectors",
                  .disk = {.files = {kThreeFiles[0],
                                     {.name = "SHORT", .param2 = 1000, .sectors = 3},
                                     {.name = "PROG", .type = 'B', .param1 = 600, .param2 = 500,
                                      .sectors = 2}}},
                  .findings = {LengthPastSectors, LengthPastSectors},
                  .textParts = {"файл SHORT.C: длина 1000 байт, а в его 3 секторах "
                                "помещается 768",
                                "файл PROG.B: длина 600 байт"}},
        CheckCase{.name = "TrackZeroIsNoCatalogue",
                  .disk = {.patches = GarbageCatalogue()},
                  .findings = {NotACatalogue},
                  .textParts = {"на дорожке 0 не каталог TR-DOS: невозможных записей ",
                                " из 128 "}},
        CheckCase{.name = "HalfTheEntriesImpossibleIsNoVerdict",
                  .disk = {.files = HalfImpossible()},
                  .findings = {LengthPastSectors, LengthPastSectors, LengthPastSectors,
                               LengthPastSectors}},
        CheckCase{.name = "EverythingWrongAtOnce",
                  .disk = {.files = kThreeFiles,
                           .patches = {{kInfo + 0xE7, 0x11},
                                       {kInfo + 0xE4, 0},
                                       {kInfo + 0xF4, 9},
                                       {kInfo + 0xE5, 0},
                                       {kInfo + 0xE1, 0},
                                       {kInfo + 0xF5, 1}}},
                  .findings = {TrDosId, FileCount, DeletedCount, FreeSectors, FirstFree, Label}}),
    RowName());

} // namespace
