// Reading the catalogue and the disk-info sector from track 0, whole or in part.
#include "catalogue.h"
#include "disk_label.h"
#include "disk_files.h"
#include "named_rows.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// One-sector code files of 256 bytes: entry n lies in catalogue sector n / 16 + 1.
std::vector<DiskFile> CodeFiles(int count) {
    std::vector<DiskFile> files;
    for (int i = 0; i < count; ++i)
        files.push_back({.name = "F" + std::to_string(i), .param2 = 256, .sectors = 1});
    return files;
}

// Sectors are numbered from 1 and bits from 0, so losing sector 9 clears bit 8.
SectorsRead AllBut(std::initializer_list<int> lost) {
    SectorsRead read;
    read.set();
    for (int sector : lost)
        read.reset(std::size_t(sector - 1));
    return read;
}

struct ReadCase {
    const char* name;
    DiskFiles disk{};
    // By default every sector of track 0 was read.
    SectorsRead read = AllBut({});
    const char* unreadable = nullptr; // part of the reason; none: the catalogue is whole
    int files = 0;
    int deleted = 0;
    // Whether the info sector is expected to be decoded; false where sector 9 was lost.
    bool info = true;
};

class ReadingTrack0 : public testing::TestWithParam<Named<ReadCase>> {};

TEST_P(ReadingTrack0, GivesTheCatalogueOnlyWhenEverySectorBeforeItsEndWasRead) {
    const ReadCase& c = GetParam();
    const auto trd = TrdWithFiles(c.disk);
    const auto reading = ReadCatalogue(std::span(trd).first<kTrackSize>(), c.read);
    // An unreadable catalogue gives only a reason, which must contain the expected part.
    if (c.unreadable) {
        ASSERT_TRUE(std::holds_alternative<CatalogueUnreadable>(reading));
        EXPECT_NE(std::get<CatalogueUnreadable>(reading).reason.find(c.unreadable),
                  std::string::npos)
            << std::get<CatalogueUnreadable>(reading).reason;
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Catalogue>(reading))
        << std::get<CatalogueUnreadable>(reading).reason;
    const Catalogue& catalogue = std::get<Catalogue>(reading);
    EXPECT_EQ(catalogue.Files(), c.files);
    EXPECT_EQ(catalogue.DeletedFiles(), c.deleted);
    // Deleted entries are kept in entries beside the live ones.
    EXPECT_EQ(int(catalogue.entries.size()), c.files + c.deleted);
    ASSERT_EQ(catalogue.info.has_value(), c.info);
    if (c.info) {
        EXPECT_EQ(LabelText(catalogue.info->label), c.disk.label);
        // The info sector's file count includes deleted files.
        EXPECT_EQ(catalogue.info->fileCount, c.files + c.deleted);
    }
}

// Sixteen 16-byte entries fill a sector. With 15 files the end mark is entry 15, still in sector
// 1, so losing sector 2 costs nothing; with 16 files it is entry 16, in sector 2. With 20 files
// the mark is in sector 2, so lost sectors 3, 8, 10 and 16 do not matter. With 40 files it is in
// sector 3, and with that sector lost no end is found, so sector 5 is named too. 128 files leave
// no mark and need all eight sectors.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadingTrack0,
    testing::Values(ReadCase{.name = "EmptyDisk", .disk = {}},
                    ReadCase{.name = "DeletedFileCountsApart",
                             .disk = {.files = {{.name = "ONE"},
                                                {.name = "GONE", .deleted = true},
                                                {.name = "TWO"}}},
                             .files = 2,
                             .deleted = 1},
                    ReadCase{.name = "FullCatalogueEndsWithoutMark",
                             .disk = {.files = CodeFiles(128)},
                             .files = 128},
                    ReadCase{.name = "EntriesAfterTheEndMarkDontCount",
                             .disk = {.files = CodeFiles(3), .patches = {{EntryOffset(4), 'X'}}},
                             .files = 3},
                    ReadCase{.name = "InfoSectorLost",
                             .disk = {.files = CodeFiles(5)},
                             .read = AllBut({9}),
                             .files = 5,
                             .info = false},
                    ReadCase{.name = "LostSectorsAfterTheEndCostNothing",
                             .disk = {.files = CodeFiles(20)},
                             .read = AllBut({3, 8, 10, 16}),
                             .files = 20},
                    ReadCase{.name = "FifteenFilesEndInSectorOne",
                             .disk = {.files = CodeFiles(15)},
                             .read = AllBut({2}),
                             .files = 15},
                    ReadCase{.name = "SixteenFilesNeedSectorTwoForTheEndMark",
                             .disk = {.files = CodeFiles(16)},
                             .read = AllBut({2}),
                             .unreadable = "сектор 2 дорожки 0 нечитаем"},
                    ReadCase{.name = "FirstSectorLost",
                             .disk = {},
                             .read = AllBut({1}),
                             .unreadable = "сектор 1 "},
                    ReadCase{.name = "LaterSectorsReadButTheGapDecides",
                             .disk = {.files = CodeFiles(40)},
                             .read = AllBut({3, 5}),
                             .unreadable = "сектора 3, 5 дорожки 0 нечитаемы"},
                    ReadCase{.name = "FullCatalogueLastSectorLost",
                             .disk = {.files = CodeFiles(128)},
                             .read = AllBut({8}),
                             .unreadable = "сектор 8"}),
    RowName());

TEST(CatalogueEntries, DecodeEveryFieldOfEachFileType) {
    const auto trd = TrdWithFiles(
        {.files = {
             {.name = "GAME",
              .type = 'B',
              .param1 = 495,
              .param2 = 360,
              .sectors = 2,
              .autostart = 10},
             {.name = "SCREEN", .type = 'C', .param1 = 16384, .param2 = 6912, .sectors = 27},
             {.name = "TABLE", .type = 'D', .param1 = 0, .param2 = 300, .sectors = 2},
             {.name = "PRINTOUT", .type = '#', .param1 = 0x2000, .param2 = 4096, .sectors = 16},
         }});
    const Catalogue catalogue = CatalogueOf(trd);
    // Builds an expected entry: the name padded with blanks to 8 bytes, the sector counted from 0,
    // and the track logical.
    const auto entry = [](const char* name, char type, std::uint16_t p1, std::uint16_t p2,
                          std::uint8_t sectors, std::uint8_t sector, std::uint8_t track) {
        CatalogueEntry e;
        e.name.fill(' ');
        std::copy_n(name, std::strlen(name), e.name.begin());
        e.type = std::uint8_t(type);
        e.param1 = p1;
        e.param2 = p2;
        e.sectors = sectors;
        e.firstSector = sector;
        e.firstTrack = track;
        return e;
    };
    // Files follow each other from track 1 sector 0. 16 + 2 + 27 = 45 puts TABLE at track 2 sector
    // 13, and 45 + 2 = 47 puts PRINTOUT at track 2 sector 15.
    EXPECT_EQ(catalogue.entries,
              (std::vector<CatalogueEntry>{entry("GAME", 'B', 495, 360, 2, 0, 1),
                                           entry("SCREEN", 'C', 16384, 6912, 27, 2, 1),
                                           entry("TABLE", 'D', 0, 300, 2, 13, 2),
                                           entry("PRINTOUT", '#', 0x2000, 4096, 16, 15, 2)}));
    EXPECT_EQ(ShownName(catalogue.entries[0]), "GAME.B");
    EXPECT_EQ(ShownName(catalogue.entries[3]), "PRINTOUT.#");
    EXPECT_EQ(catalogue.entries[0].LengthInBytes(), 495); // BASIC: program with variables
    // For code the length is param2, the second parameter.
    EXPECT_EQ(catalogue.entries[1].LengthInBytes(), 6912);

    ASSERT_TRUE(catalogue.info);
    const DiskInfo& info = *catalogue.info;
    // The files end at absolute sector 47 + 16 = 63, track 3 sector 15, and 2560 − 63 sectors stay
    // free.
    EXPECT_EQ(info.firstFreeTrack, 3);
    EXPECT_EQ(info.firstFreeSector, 15);
    EXPECT_EQ(info.freeSectors, 2560 - (3 * 16 + 15));
    // 0x16 is an 80-cylinder, two-sided disk, the geometry TrdWithFiles uses when none is given.
    EXPECT_EQ(info.diskType, 0x16);
    EXPECT_EQ(info.fileCount, 4);
    EXPECT_EQ(info.deletedCount, 0);
    EXPECT_EQ(info.id, 0x10);
}

TEST(CatalogueEntries, EncodingGivesBackTheBytesOnTheDisk) {
    // A 0x7F in the name, a lower-case type, large parameters and a start at track 77 sector 9
    // must all survive the round trip.
    const auto trd = TrdWithFiles({.files = {{.name = "A\x7F",
                                         .type = 'x',
                                         .param1 = 0xBEEF,
                                         .param2 = 0x1234,
                                         .sectors = 200,
                                         .at = 16 * 77 + 9}}});
    // The first catalogue entry starts at the first byte of the image.
    const auto bytes = std::span(trd).first<kCatalogueEntrySize>();
    EXPECT_TRUE(std::ranges::equal(EncodeEntry(DecodeEntry(bytes)), bytes));
    // 0x7F is not printable and shows as ?, while the type is shown as stored.
    EXPECT_EQ(ShownName(DecodeEntry(bytes)), "A?.x");
}

struct ShownNameCase {
    const char* name;
    std::array<std::uint8_t, 8> bytes;
    std::uint8_t type;
    const char* shown;
};

class NamesAsTrDosShowsThem : public testing::TestWithParam<Named<ShownNameCase>> {};

TEST_P(NamesAsTrDosShowsThem, TrimTrailingBlanksAndMaskUnprintables) {
    CatalogueEntry entry;
    entry.name = GetParam().bytes;
    entry.type = GetParam().type;
    EXPECT_EQ(ShownName(entry), GetParam().shown);
}

// Trailing blanks go and inner ones stay. The deleted-file byte 0x01, the byte 0xA5 and a type of
// 0 each show as ?.
INSTANTIATE_TEST_SUITE_P(
    Table, NamesAsTrDosShowsThem,
    testing::Values(
        ShownNameCase{"Padded", {'G', 'A', 'M', 'E', ' ', ' ', ' ', ' '}, 'B', "GAME.B"},
        ShownNameCase{"FullLength", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, 'C', "ABCDEFGH.C"},
        ShownNameCase{"InnerBlankKept", {'M', 'Y', ' ', 'G', 'A', 'M', 'E', ' '}, 'B', "MY GAME.B"},
        ShownNameCase{"Deleted", {0x01, 'A', 'M', 'E', ' ', ' ', ' ', ' '}, 'B', "?AME.B"},
        ShownNameCase{"TokenByte", {'A', 0xA5, ' ', ' ', ' ', ' ', ' ', ' '}, 0x00, "A?.?"}),
    RowName());

struct LabelCase {
    const char* name;
    const char* path;
    const char* label; // 8 bytes
};

class LabelsFromFileNames : public testing::TestWithParam<Named<LabelCase>> {};

TEST_P(LabelsFromFileNames, TakeTheNameWithoutFolderAndExtension) {
    const DiskLabel label = LabelFromFileName(GetParam().path);
    EXPECT_EQ(std::string(label.begin(), label.end()), GetParam().label);
}

// The label is the name after the last / up to its last dot, cut or blank-padded to 8 bytes. A
// name whose only dot is at its start keeps that dot. Each Cyrillic letter, two bytes in UTF-8,
// becomes one underscore, so игра-1 gives four underscores and then -1.
INSTANTIATE_TEST_SUITE_P(
    Table, LabelsFromFileNames,
    testing::Values(LabelCase{"Short", "/home/u/games/elite.scl", "elite   "},
                    LabelCase{"CutToEight", "dizzy-collection.SCL", "dizzy-co"},
                    LabelCase{"DotsInFolder", "/a.b/c.d/noext", "noext   "},
                    LabelCase{"LastExtensionOnly", "x.tar.scl", "x.tar   "},
                    LabelCase{"HiddenFileKeepsItsName", "/tmp/.scl", ".scl    "},
                    LabelCase{"CyrillicBecomesUnderscores", "игра-1.scl", "____-1  "}),
    RowName());

} // namespace
