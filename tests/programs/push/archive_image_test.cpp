// pushimg.exe writes .trd files as archives hold them: as they are, with a word for what was
// guessed (what libdsk's own tools read back of one is with the round trips).
#include "disk_files.h"
#include "drive_b.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scratch_folder.h"
#include "test_disk.h"

#include <cstddef>
#include <gtest/gtest.h>

namespace {

// --- .trd files as archives hold them: written as they are, with a word for what was guessed --

std::vector<std::uint8_t> SinclairTrd(std::uint8_t type) {
    return TrdWithFiles(
        {.files = {{.name = "SINCLAIR", .type = 'B', .param1 = 300, .param2 = 280, .sectors = 2},
                   {.name = "GAME", .param1 = 24576, .sectors = 60}},
         .diskType = type});
}

struct AsItIsCase {
    const char* name;
    std::vector<std::uint8_t> trd;
    const char* says; // before the first track is written
};

class WrittenAsItIs : public testing::TestWithParam<Named<AsItIsCase>> {};

TEST_P(WrittenAsItIs, SaysWhatItTookTheImageForAndReadsBackTheSame) {
    const AsItIsCase& c = GetParam();
    ScratchFolder folder;
    WriteFileBytes(folder.Path("in.trd"), c.trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));

    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", "0", folder.Path("in.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    const std::size_t said = push.out.find(c.says);
    EXPECT_NE(said, std::string::npos) << push.out;
    EXPECT_LT(said, push.out.find("Дорожка 0 (")) << push.out;
    EXPECT_EQ(push.out.find("Образ SCL"), std::string::npos) << push.out;
    EXPECT_NE(push.out.find("записано дорожек 160 из 160"), std::string::npos) << push.out;

    ASSERT_EQ(Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd")).exitCode, 0);
    auto whole = c.trd;
    whole.resize(kDefaultGeometry.ImageSize(), 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrittenAsItIs,
    testing::Values(
        // The first file's name is an SCL's signature; its size and info sector are a .trd's.
        AsItIsCase{"FirstFileCalledSinclair", SinclairTrd(0x16),
                   "Внимание: файл начинается с подписи SINCLAIR, как образ SCL, но по его "
                   "заголовку SCL в файле должно быть "},
        AsItIsCase{"ShortImageWithFirstFileCalledSinclair", Cut(SinclairTrd(0x16), 3 * kTrackSize),
                   "а по размеру и служебному сектору это образ .trd: он и записывается как "
                   ".trd"},
        // An emulator's test disk: type byte 0, 640 KB.
        AsItIsCase{"TypeByteZero", TestImage(kDefaultGeometry, 0x00, 53),
                   "Тип диска не годится (тип диска в служебном секторе (байт 0xE3) = 0x00, а "
                   "TR-DOS знает только 0x16..0x19): по размеру образа (655360 байт) это 80 "
                   "цилиндров, 2 стороны, так и записываю."}),
    RowName());

} // namespace
