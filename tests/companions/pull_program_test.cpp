// pullimg.exe against EDSK stand-in drives made through libdsk.
#include "child_program.h"
#include "companion_paths.h"
#include "edsk_fixture.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// One row of the table: the fixture disk to build, the arguments for pullimg, and what the run
// must print, return and write.
struct PullCase {
    const char* name;
    FixtureDisk disk;
    std::optional<std::uint8_t> diskType; // none: no valid disk-info sector
    // Head and rate are passed to pullimg as command-line strings. In the rows, head "0" gets
    // TR-DOS messages and "1" gets MS-DOS ones, and rate "1" gets the 300 kbit/s message.
    const char* head;
    const char* rate;
    // Rows that lose sectors expect 4. A mismatch stops the test before the image is compared.
    int exitCode;
    // Each part need only appear somewhere in stdout; their order is not checked.
    std::vector<std::string> outputParts;
    std::vector<FixtureSector> zeroFilled; // sectors expected as zeros in the image
    int imageCylinders = 0;                // 0: as the disk

    // Test lists show the row's name instead of its bytes.
    friend void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }
};

class PullProgram : public testing::TestWithParam<PullCase> {};

// Builds .trd contents, stores them as an EDSK fixture and points drive A at it through
// TRDOS_DRIVE_A. Then compares pullimg's image with those contents, adjusted for unreadable
// sectors and for a short disk.
TEST_P(PullProgram, ImageMatchesTheDiskByteForByte) {
    const PullCase& c = GetParam();
    ScratchFolder folder;
    const auto trd = MakeTrdContents(c.disk.cylinders, c.disk.sides, c.diskType, 21);
    WriteEdskFixture(folder.Path("disk.dsk"), c.disk, trd);

    const ProgramResult run = RunProgram(kPullimg, {"A", c.head, c.rate, folder.Path("out.trd")},
                                         {{"TRDOS_DRIVE_A", folder.Path("disk.dsk")}});

    ASSERT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    for (const std::string& part : c.outputParts) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    }
    // For ShortDiskFullGeometryWritten the expected image is the 60-cylinder contents padded with
    // zeros to 80 × 2 × 4096 = 655360 bytes, the full geometry of its disk type.
    std::vector<std::uint8_t> expected = trd;
    if (c.imageCylinders != 0) {
        expected.resize(std::size_t(c.imageCylinders) * std::size_t(c.disk.sides) * 4096, 0);
    }
    for (const FixtureSector& s : c.zeroFilled) {
        // The track index is cylinder × sides + side, with 16 sectors of 256 bytes per track,
        // numbered from 1. For the CRC row {3, 1, 5} this gives ((3 × 2 + 1) × 16 + 4) × 256 =
        // 29696 = 0x7400, the offset that row expects in the output; {79, 1, 16} gives 0x9FF00.
        const std::size_t offset =
            ((std::size_t(s.cylinder) * std::size_t(c.disk.sides) + std::size_t(s.side)) * 16 +
             std::size_t(s.sector) - 1) *
            256;
        std::fill_n(expected.begin() + std::ptrdiff_t(offset), 256, std::uint8_t{0});
    }
    EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")), expected);
    // Only the fixture and the image may be left in the folder, in the rows with unread sectors as
    // well.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "out.trd"}));
}

// Builds a fixture disk with the given geometry; the fields not set here keep FixtureDisk's
// defaults. The rows pair side1HeadByte 0 with TR-DOS messages and 1 with MS-DOS ones.
FixtureDisk Disk(int cylinders, int sides, int side1HeadByte, bool twoToOne) {
    FixtureDisk disk;
    disk.cylinders = cylinders;
    disk.sides = sides;
    disk.side1HeadByte = side1HeadByte;
    disk.twoToOne = twoToOne;
    return disk;
}

// A 40-cylinder disk marked double-stepped. Its row expects image track 79 to come from cylinder
// 39, side 1.
FixtureDisk DoubleStepped() {
    FixtureDisk disk = Disk(40, 2, 0, true);
    disk.doubleStepped = true;
    return disk;
}

// Marked high density. Its row asks for 250 kbit/s and expects pullimg to find the disk at 500.
FixtureDisk HighDensity() {
    FixtureDisk disk = Disk(80, 2, 0, true);
    disk.highDensity = true;
    return disk;
}

FixtureDisk WithCrcError() {
    FixtureDisk disk = Disk(80, 2, 0, true);
    // The CRC error at cylinder 3, side 1, sector 5 is the same sector the row lists in
    // zeroFilled.
    disk.crcErrors = {{3, 1, 5}};
    return disk;
}

FixtureDisk WithMissingSector() {
    FixtureDisk disk = Disk(80, 2, 1, false);
    // The missing sector is the last one of the last track, at image offset 0x9FF00. This disk
    // uses head byte 1, so its row asks for head "1".
    disk.missing = {{79, 1, 16}};
    return disk;
}

// Test names come from each row's name, so names must stay unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, PullProgram,
    testing::Values(
        PullCase{"TrDos80DoubleSided", Disk(80, 2, 0, true), 0x16, "0", "0", 0,
                 {"Тип диска 0x16: 80 цилиндров, 2 стороны", "Дорожка 159 (цилиндр 79, сторона 1): 16/16",
                  "2560 секторов из 2560", "головка второй стороны 0 (TR-DOS)"}, {}, 0},
        PullCase{"PcHeadDiskAskedTrDos", Disk(80, 2, 1, false), 0x16, "0", "0", 0,
                 {"не головка 0 (TR-DOS), а 1 (MS-DOS)", "головка второй стороны 1 (MS-DOS)"}, {}, 0},
        PullCase{"TrDosHeadDiskAskedPc", Disk(80, 2, 0, false), 0x16, "1", "0", 0,
                 {"не головка 1 (MS-DOS), а 0 (TR-DOS)"}, {}, 0},
        PullCase{"Forty40DoubleSided", Disk(40, 2, 0, true), 0x17, "0", "0", 0,
                 {"Тип диска 0x17: 40 цилиндров, 2 стороны", "1280 секторов из 1280"}, {}, 0},
        PullCase{"Eighty80SingleSided", Disk(80, 1, 0, true), 0x18, "0", "0", 0,
                 {"80 цилиндров, 1 сторона", "Дорожка 79 (цилиндр 79, сторона 0)",
                  "не нужна (одна сторона)"}, {}, 0},
        PullCase{"Forty40SingleSided", Disk(40, 1, 0, true), 0x19, "0", "0", 0,
                 {"40 цилиндров, 1 сторона", "640 секторов из 640"}, {}, 0},
        PullCase{"FortyTrackDiskIn80TrackDrive", DoubleStepped(), 0x17, "0", "0", 0,
                 {"двойной шаг", "Дорожка 79 (цилиндр 39, сторона 1): 16/16"}, {}, 0},
        PullCase{"NoInfoSectorReadsAs80x2", Disk(80, 2, 0, true), std::nullopt, "0", "0", 0,
                 {"Геометрия неизвестна (в служебном секторе", "читаю как 80 цилиндров, 2 стороны"}, {}, 0},
        PullCase{"NoInfoSectorFortyTrackDiskIn80TrackDrive", DoubleStepped(), std::nullopt, "0",
                 "0", 0, {"Геометрия неизвестна", "двойной шаг", "1280 секторов из 1280"}, {}, 0},
        PullCase{"HighDensityFoundFromAsked250", HighDensity(), 0x16, "0", "0", 0,
                 {"На 250 кбит/с заголовков секторов нет; диск записан на 500 кбит/с",
                  "Внимание: 500 кбит/с"}, {}, 0},
        PullCase{"StandInAnswersAt300Too", Disk(80, 2, 0, true), 0x16, "0", "1", 0,
                 {"Скорость 300 кбит/с."}, {}, 0},
        PullCase{"CrcErrorZeroFilledAndListed", WithCrcError(), 0x16, "0", "0", 4,
                 {"Дорожка 7 (цилиндр 3, сторона 1): 15/16, попыток 7; сектор 5 ошибка CRC",
                  "нечитаемых 1",
                  "цилиндр 3, сторона 1, сектор 5, смещение в образе 0x07400: ошибка CRC данных"},
                 {{3, 1, 5}}, 0},
        PullCase{"MissingSectorZeroFilledAndListed", WithMissingSector(), 0x16, "1", "0", 4,
                 {"сектор 16 не найден",
                  "цилиндр 79, сторона 1, сектор 16, смещение в образе 0x9FF00: не найден"},
                 {{79, 1, 16}}, 0},
        PullCase{"ShortDiskFullGeometryWritten", Disk(60, 2, 0, true), 0x16, "0", "0", 4,
                 {"Готово с потерями", "1920 секторов из 2560"}, {}, 80}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
