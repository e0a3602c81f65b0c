// Disks formatted past the 80 cylinders their type says, as magazines and demos made them for
// the space: their files on cylinders 80-83 are read whole, into an image of as many cylinders,
// and such an image is written onto as many.
#include "disk_files.h"
#include "file_bytes.h"
#include "scl_format.h"
#include "whole_program_test.h"

#include <gtest/gtest.h>

namespace {

// A disk of 82 cylinders whose last file lies on cylinders 80 and 81.
const DiskFiles kDiskOf82{.files = {{.name = "boot", .type = 'B', .param1 = 100, .param2 = 100},
                                    {.name = "BIG", .sectors = 60, .at = 2560}},
                          .geometry{82, 2}};

bool Says(const ProgramResult& run, const std::string& text) {
    return run.out.find(text) != std::string::npos;
}

using LongDisk = WholeProgramTest;

TEST_F(LongDisk, FilesPastCylinder80AreReadWholeIntoAnImageOfTheDisksLength) {
    const auto trd = TrdWithFiles(kDiskOf82);
    ASSERT_EQ(trd.size(), std::size_t(82 * 2 * kTrackSize));
    MakeDisk({.geometry{82, 2}}, trd);

    const ProgramResult run = Pull(folder.Path("out.trd"));

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")), trd);
    EXPECT_TRUE(Says(run, "На диске 82 цилиндра")) << run.out;
    EXPECT_FALSE(Says(run, "за конец диска")) << run.out;
    EXPECT_FALSE(Says(run, "повреждены")) << run.out;
}

// An SCL holds the files whatever the disk's length.
TEST_F(LongDisk, AnSclOfItHoldsTheFilePastCylinder80Whole) {
    const auto trd = TrdWithFiles(kDiskOf82);
    MakeDisk({.geometry{82, 2}}, trd);

    const ProgramResult run = Pull(folder.Path("out.scl"));

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto scl = ReadFileBytes(folder.Path("out.scl"));
    const auto parsed = ParseScl(scl);
    ASSERT_TRUE(std::holds_alternative<SclImage>(parsed));
    const auto& files = std::get<SclImage>(parsed).files;
    ASSERT_EQ(files.size(), 2u);
    const std::size_t big = std::size_t(2560) * kSectorSize;
    EXPECT_TRUE(std::equal(files[1].contents.begin(), files[1].contents.end(),
                           trd.begin() + std::ptrdiff_t(big)));
}

// A disk whose catalogue points past what its tracks hold (an image cut at 80 cylinders by
// whoever made it, written back): the cylinders the files need are read all the same, and
// what is not there is unreadable, named by the file it cost.
TEST_F(LongDisk, CylindersTheCatalogueNeedsButTheDiskLacksAreUnreadable) {
    auto trd = TrdWithFiles(kDiskOf82);
    const std::vector<std::uint8_t> cut(trd.begin(), trd.begin() + 80 * 2 * kTrackSize);
    MakeDisk({}, cut);

    const ProgramResult run = Pull(folder.Path("out.trd"));

    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    std::fill(trd.begin() + 80 * 2 * kTrackSize, trd.end(), 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")), trd);
    EXPECT_TRUE(Says(run, "BIG.C")) << run.out;
    EXPECT_TRUE(Says(run, "нечитаемых 64")) << run.out;
}

// The archives' image of 82 cylinders, 163 tracks long: written onto as many cylinders, its
// last track empty, and read back whole.
TEST_F(LongDisk, AnImageOf163TracksIsWrittenOnto82Cylinders) {
    auto trd = TrdWithFiles(kDiskOf82);
    trd.resize(163 * kTrackSize);
    ASSERT_EQ(trd.size(), 667'648u);
    WriteFileBytes(folder.Path("image.trd"), trd);
    MakeDisk({}, std::vector<std::uint8_t>(655'360, 0));

    const ProgramResult push = Push(folder.Path("image.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_TRUE(Says(push, "но образ длиннее: 82 цилиндра, записываю все")) << push.out;
    EXPECT_TRUE(Says(push, "записано дорожек 164 из 164")) << push.out;

    const ProgramResult pull = Pull(folder.Path("back.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    trd.resize(164 * kTrackSize, 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

// A 640 KB image of such a disk, cut at 80 cylinders by whoever made it: written as it is, with
// one warning that names the files it cut.
TEST_F(LongDisk, AnImageCutAt80IsWrittenWithOneWarningNamingTheFilesCut) {
    DiskFiles files = kDiskOf82;
    files.files.push_back({.name = "MORE", .type = 'B', .param1 = 500, .param2 = 500,
                           .sectors = 4, .at = 2620});
    auto trd = TrdWithFiles(files);
    trd.resize(655'360);
    WriteFileBytes(folder.Path("image.trd"), trd);
    MakeDisk({}, std::vector<std::uint8_t>(655'360, 0));

    const ProgramResult push = Push(folder.Path("image.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_TRUE(Says(push, "Внимание: BIG.C, MORE.B выходят за конец образа: образ обрезан"))
        << push.out;
    EXPECT_FALSE(Says(push, "выходит за конец диска")) << push.out;
}

} // namespace
