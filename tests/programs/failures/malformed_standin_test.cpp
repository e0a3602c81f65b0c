// A stand-in whose DSK/EDSK headers don't hold together (one wrong byte is enough to make
// libdsk divide by zero or read past its buffers) is refused by both programs before libdsk
// sees it: exit code 2, what is wrong in words, and the stand-in and the older image kept.
#include "file_bytes.h"
#include "whole_program_test.h"

#include <gtest/gtest.h>

namespace {

// The test disk's EDSK: 80 x 2 tracks of 17 x 256 bytes (the Track-Info block and 16 sectors).
constexpr std::size_t kTrack0 = 0x100;
constexpr std::size_t kFirstSectorInfo = kTrack0 + 0x18;

struct MalformedCase {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint8_t>> patches; // offset, byte
    std::size_t cutTo = 0;                                     // 0: the whole file
    const char* says;
};

class MalformedStandIn : public WholeProgramTable<MalformedCase> {};

TEST_P(MalformedStandIn, IsRefusedBeforeLibdskReadsItAndNothingChanges) {
    const MalformedCase& c = GetParam();
    MakeDisk({}, TestImage(kDefaultGeometry, 71));
    auto disk = ReadFileBytes(folder.Path("disk.dsk"));
    for (const auto& [offset, byte] : c.patches)
        disk.at(offset) = byte;
    if (c.cutTo != 0)
        disk.resize(c.cutTo);
    WriteFileBytes(folder.Path("disk.dsk"), disk);
    const auto older = TestImage(kDefaultGeometry, 72);
    WriteFileBytes(folder.Path("image.trd"), older);

    for (const char* program : {kPullimg, kPushimg}) {
        const ProgramResult run =
            RunProgram(program, {"A", "0", "0", folder.Path("image.trd")}, DriveA());
        EXPECT_EQ(run.exitCode, 2) << program << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find("повреждён: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Track-Info block"), std::string::npos) << "libdsk read it";
        EXPECT_EQ(ReadFileBytes(folder.Path("disk.dsk")), disk) << program;
        EXPECT_EQ(ReadFileBytes(folder.Path("image.trd")), older) << program;
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "image.trd"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedStandIn,
    testing::Values(
        // libdsk's 128 << N overflows to 0 and it divides by it.
        MalformedCase{"SectorSizeCodeBeyondAnyFloppy",
                      {{kFirstSectorInfo + 3, 0x19}},
                      0,
                      "у 1-го сектора дорожки (цилиндр 0, сторона 0) код размера 25"},
        MalformedCase{"SectorDataLongerThanItsTrack",
                      {{kFirstSectorInfo + 8 * 3 + 6, 0xFF}, {kFirstSectorInfo + 8 * 3 + 7, 0x40}},
                      0,
                      "данные 4-го сектора дорожки (цилиндр 0, сторона 0) кончаются на байте"},
        MalformedCase{"MoreSectorsListedThanTheTrackHolds",
                      {{0x34, 0x01}, {kTrack0 + 0x15, 0x20}},
                      0,
                      "у дорожки (цилиндр 0, сторона 0) секторов 32, их список не помещается в "
                      "её блок (256 байт)"},
        MalformedCase{"TrackSizeReachingPastTheEnd",
                      {{0x34 + 159, 0xFF}},
                      0,
                      "блок дорожки (цилиндр 79, сторона 1) кончается на байте"},
        MalformedCase{"FileCutShort", {}, 0x100 + 17 * 256 * 100 + 1000,
                      "блок дорожки (цилиндр 50, сторона 0) кончается на байте"},
        MalformedCase{"TrackSizesOffByOne",
                      {{0x34, 0x12}},
                      0,
                      "блок дорожки (цилиндр 0, сторона 1) не начинается с «Track-Info»"},
        MalformedCase{"UnformattedTrackOfSizeZero",
                      {{0x34 + 5, 0x00}},
                      0,
                      "блок дорожки (цилиндр 2, сторона 1) размером 0 байт"},
        // More tracks than the 204 entries of the sizes table: libdsk reads past its header.
        MalformedCase{"MoreTracksThanTheTableHolds",
                      {{0x30, 103}},
                      0,
                      "дорожек 206 (цилиндры × стороны), а таблица их размеров вмещает 204"},
        MalformedCase{"ThreeSides", {{0x31, 3}}, 0, "сторон 3, а у дискеты их одна или две"},
        MalformedCase{"CutInsideTheDiskHeader", {}, 100,
                      "файл кончается внутри заголовка диска (100 байт из 256)"}),
    RowName());

} // namespace
