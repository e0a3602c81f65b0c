// What a pull says about the disk: its label and files, and what each unreadable sector cost.
#include "disk_files.h"
#include "file_bytes.h"
#include "whole_program_test.h"

#include <gtest/gtest.h>

namespace {

// GAME.B on track 1 sectors 1-5, SCREEN.C from track 1 sector 6, a deleted OLD.C from track 3
// sector 1, then DATA.D; free space from track 3 sector 8 on.
DiskFiles Files() {
    return {.files = {{.name = "GAME", .type = 'B', .param1 = 1200, .param2 = 1100,
                       .sectors = 5, .autostart = 10},
                      {.name = "SCREEN", .type = 'C', .param1 = 16384, .param2 = 6912,
                       .sectors = 27},
                      {.name = "OLD", .type = 'C', .param2 = 1000, .sectors = 4,
                       .deleted = true},
                      {.name = "DATA", .type = 'D', .param2 = 700, .sectors = 3}},
            .label = "GAMES 1"};
}

struct ContentsCase {
    const char* name;
    SectorPlace bad; // cylinder, side, sector 1..16
    std::vector<std::string> says;
};

class PulledContents : public WholeProgramTable<ContentsCase> {};

TEST_P(PulledContents, NameWhatEachUnreadableSectorHeld) {
    const ContentsCase& c = GetParam();
    const TestDisk disk{.crcErrors = {c.bad}};
    const auto contents = TrdWithFiles(Files());
    MakeDisk(disk, contents);

    const ProgramResult run = Pull(folder.Path("out.trd"));

    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    for (const std::string& part : c.says) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    }
    EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")),
              WithZeroedSectors(contents, disk.geometry, disk.crcErrors));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PulledContents,
    testing::Values(
        ContentsCase{"InAFile",
                     {0, 1, 3},
                     {"Диск «GAMES 1»: файлов 3, удалённых 1",
                      "  GAME.B       1200         5        1       1  строка 10",
                      "ошибка CRC данных — файл GAME.B (сектор 3 из 5)",
                      "Файлы целы: 2 из 3; повреждены:", "  GAME.B: сектор 3 из 5"}},
        ContentsCase{"InFreeSpace",
                     {25, 0, 1},
                     {"ошибка CRC данных — свободное место (данные не потеряны)",
                      "Файлы целы: все 3."}},
        ContentsCase{"InADeletedFile",
                     {1, 1, 2},
                     {"ошибка CRC данных — удалённый файл", "Файлы целы: все 3."}},
        ContentsCase{"InTheCatalogue",
                     {0, 0, 1},
                     {"ошибка CRC данных — каталог",
                      "Каталог не читается (", "сектора перечислены без имён файлов"}},
        ContentsCase{"InTheInfoSector",
                     {0, 0, 9},
                     {"ошибка CRC данных — служебный сектор",
                      "Служебный сектор не прочитан, метка и свободное место неизвестны; "
                      "файлов 3, удалённых 1."}}),
    RowName());

using PulledCatalogue = WholeProgramTest;

// The info sector's sums are checked against the catalogue; the image is written anyway.
TEST_F(PulledCatalogue, AnInconsistentCatalogueIsWarnedAboutAndCopied) {
    DiskFiles files = Files();
    files.patches = {{kInfo + 0xE4, 9}}; // the file count
    const auto contents = TrdWithFiles(files);
    MakeDisk({}, contents);

    const ProgramResult run = Pull(folder.Path("out.trd"));

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Внимание: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("9"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")), contents);
}

// Track 0 of random bytes under a valid info sector is no catalogue: the summary says so right
// after its first line, and lists nothing of it, neither files nor what a lost sector held.
TEST_F(PulledCatalogue, ATrackZeroThatIsNoCatalogueGetsItsVerdictFirstAndNothingListed) {
    const TestDisk disk{.crcErrors = {{5, 0, 3}}};
    const auto contents = TestImage(kDefaultGeometry, 0x16, 91);
    MakeDisk(disk, contents);

    const ProgramResult run = Pull(folder.Path("out.trd"));

    ASSERT_EQ(run.exitCode, 4) << run.out << run.err;
    const std::size_t summary = run.out.find("Готово с потерями: ");
    ASSERT_NE(summary, std::string::npos) << run.out;
    const std::size_t verdict = run.out.find('\n', summary) + 1;
    const std::string said = "Внимание: на дорожке 0 не каталог TR-DOS: невозможных записей ";
    EXPECT_EQ(run.out.substr(verdict, said.size()), said) << run.out;
    EXPECT_EQ(run.out.find("Внимание", verdict + 1), std::string::npos) << run.out;
    for (const char* listed : {"Диск «", "  Файл ", "Файлы целы"})
        EXPECT_EQ(run.out.find(listed), std::string::npos) << listed << "\n" << run.out;
    EXPECT_NE(run.out.find("цилиндр 5, сторона 0, сектор 3, смещение в образе 0x0A200: ошибка "
                           "CRC данных\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")),
              WithZeroedSectors(contents, disk.geometry, disk.crcErrors));
}

} // namespace
