// The catalogue for the console and as table rows.
#include "catalogue_lines.h"
#include "disk_files.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Columns as a terminal counts them: one per UTF-8 character.
std::size_t Columns(const std::string& line) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the other bytes counts
    // characters: "Байт" is 8 bytes but 4 columns.
    return std::size_t(std::ranges::count_if(line, [](char c) { return (c & 0xC0) != 0x80; }));
}

// Seven files, one deleted: 2 + 157 + 1 + 3 + 27 + 255 + 16 = 461 sectors from track 1, so 2544 −
// 461 = 2083 stay free. The deleted file still takes its 3 sectors, which moves SCREEN to absolute
// sector 179, track 11 sector 4. NOLINE's autostart of 32768 stands for none.
const DiskFiles kGames{
    .files =
        {{.name = "boot", .type = 'B', .param1 = 495, .param2 = 360, .sectors = 2, .autostart = 10},
         {.name = "GAME",
          .type = 'B',
          .param1 = 40000,
          .param2 = 39000,
          .sectors = 157,
          .autostart = 9999},
         {.name = "NOLINE",
          .type = 'B',
          .param1 = 100,
          .param2 = 100,
          .sectors = 1,
          .autostart = 32768},
         {.name = "gone", .sectors = 3, .deleted = true},
         {.name = "SCREEN", .type = 'C', .param1 = 16384, .param2 = 6912, .sectors = 27},
         {.name = "SCORES", .type = 'D', .param1 = 0, .param2 = 65535, .sectors = 255},
         {.name = "LISTING", .type = '#', .param1 = 0x2000, .param2 = 4096, .sectors = 16}},
    .label = "MY GAMES"};

TEST(CatalogueLines, ShowLabelCountsAndOneAlignedLinePerFile) {
    const auto trd = TrdWithFiles(kGames);
    const auto lines = CatalogueLines(CatalogueOf(trd), trd);
    // The deleted file is counted in the first line but gets no row. BASIC rows show the autostart
    // line, code rows the start address, and other types nothing.
    const std::vector<std::string> expected{
        "Диск «MY GAMES»: файлов 6, удалённых 1, свободно секторов 2083.",
        "  Файл         Байт  Секторов  Дорожка  Сектор  Старт",
        "  boot.B        495         2        1       1  строка 10",
        "  GAME.B      40000       157        1       3  строка 9999",
        "  NOLINE.B      100         1       10      16",
        "  SCREEN.C     6912        27       11       4  адрес 16384",
        "  SCORES.D    65535       255       12      15",
        "  LISTING.#    4096        16       28      14"};
    EXPECT_EQ(lines, expected);
    for (const std::string& line : lines)
        EXPECT_LE(Columns(line), 80u) << line;
    // Each heading ends in the column where the numbers under it end.
    for (const char* heading : {"Байт", "Секторов", "Дорожка", "Сектор"}) {
        // The spaces on both sides keep " Сектор " from matching inside "Секторов"; the + 1 skips
        // the leading space.
        const std::size_t at = lines[1].find(" " + std::string(heading) + " ") + 1;
        // The end column counts characters, because the Cyrillic headings before it take two bytes
        // per letter.
        const std::size_t end = Columns(lines[1].substr(0, at)) + Columns(heading);
        // Indexing lines[2] by a column works because the boot.B row is ASCII, one byte per
        // column.
        EXPECT_NE(lines[2][end - 1], ' ') << heading;
        EXPECT_EQ(lines[2][end], ' ') << heading;
    }
}

TEST(CatalogueLines, RowsCarryTheFieldsForATable) {
    const auto trd = TrdWithFiles(kGames);
    const auto rows = CatalogueRows(CatalogueOf(trd), trd);
    // There are six rows for seven files because the deleted one is left out, so rows[2] is NOLINE
    // and rows[3] is SCREEN.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].name, "boot.B");
    EXPECT_EQ(rows[0].type, 'B');
    EXPECT_EQ(rows[0].bytes, 495);
    EXPECT_EQ(rows[0].autostartLine, 10);
    EXPECT_EQ(rows[0].codeAddress, std::nullopt);
    EXPECT_EQ(rows[2].autostartLine, std::nullopt); // 32768: saved without LINE
    EXPECT_EQ(rows[3].name, "SCREEN.C");
    EXPECT_EQ(rows[3].codeAddress, 16384);
    EXPECT_EQ(rows[3].track, 11);
    EXPECT_EQ(rows[3].sector, 4);
}

TEST(CatalogueLines, AutostartNeedsTheFileBytes) {
    const auto trd = TrdWithFiles(kGames);
    const Catalogue catalogue = CatalogueOf(trd);
    // With no image bytes the line is unknown: it is read from the file's own sectors, not from
    // the catalogue entry.
    EXPECT_EQ(CatalogueRows(catalogue, {})[0].autostartLine, std::nullopt);
    auto lostSector = trd;
    // Offset 16 × 256 is logical track 1, where boot.B's two sectors start.
    std::fill_n(lostSector.begin() + 16 * 256, 512, 0); // boot.B zero-filled, as when unreadable
    EXPECT_EQ(CatalogueRows(catalogue, lostSector)[0].autostartLine, std::nullopt);
    // GAME's sectors are untouched, so its line is still found.
    EXPECT_EQ(CatalogueRows(catalogue, lostSector)[1].autostartLine, 9999);
}

TEST(CatalogueLines, EmptyDiskUnlabelledDiskAndUnreadInfoSector) {
    const auto empty = TrdWithFiles({.label = ""});
    EXPECT_EQ(CatalogueLines(CatalogueOf(empty), empty),
              (std::vector<std::string>{
                  "Диск без метки: файлов 0, удалённых 0, свободно секторов 2544."}));

    Catalogue noInfo = CatalogueOf(TrdWithFiles(kGames));
    noInfo.info.reset();
    const auto lines = CatalogueLines(noInfo, {});
    EXPECT_EQ(lines[0], "Служебный сектор не прочитан, метка и свободное место неизвестны; "
                        "файлов 6, удалённых 1.");
    // A header line, the column headings, and six file rows.
    EXPECT_EQ(lines.size(), 8u);
}

TEST(CatalogueLines, AFullCatalogueGivesOneLinePerFile) {
    DiskFiles disk;
    for (int i = 0; i < 128; ++i)
        disk.files.push_back({.name = "FILE" + std::to_string(i), .param2 = 256});
    const auto trd = TrdWithFiles(disk);
    const auto lines = CatalogueLines(CatalogueOf(trd), trd);
    // A header, column headings and one line per file make 2 + 128. The last file sits at absolute
    // sector 16 + 127 = 143, track 8 sector 16.
    ASSERT_EQ(lines.size(), 130u);
    EXPECT_EQ(lines.back(), "  FILE127.C     256         1        8      16  адрес 0");
}

} // namespace
