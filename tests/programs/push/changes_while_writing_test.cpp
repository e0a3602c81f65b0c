// What changes while pushimg.exe writes: the image (the disk gets it as it was checked) and
// the disk in the drive (the push stops, as on a real drive).
#include "child_program.h"
#include "companion_paths.h"
#include "drive_b.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scratch_folder.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// --- The image changes while the disk is written: what was checked is what lands on it -------

struct ChangedImageCase {
    const char* name;
    std::function<void(const std::string& image)> change;
};

class ImageChangedWhileWriting : public testing::TestWithParam<Named<ChangedImageCase>> {};

TEST_P(ImageChangedWhileWriting, TheDiskGetsTheImageAsItWasChecked) {
    const ChangedImageCase& c = GetParam();
    ScratchFolder folder;
    const auto trd = TestImage(kDefaultGeometry, 51);
    WriteFileBytes(folder.Path("in.trd"), trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));

    ChildProgram push(kPushimg, {"B", "0", "0", folder.Path("in.trd")},
                      {{"TRDOS_DRIVE_B", folder.Path("disk.dsk")},
                       {"TRDOS_STANDIN_TRACK_DELAY_MS", "10"}});
    ASSERT_TRUE(push.WaitForOutput("Дорожка 20 (", std::chrono::seconds(30)));
    c.change(folder.Path("in.trd"));
    const ProgramResult run = push.Wait();

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Готово: записано дорожек 160 из 160"), std::string::npos) << run.out;
    const ProgramResult pull = Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImageChangedWhileWriting,
    testing::Values(ChangedImageCase{"CutShort",
                                     [](const std::string& image) {
                                         std::filesystem::resize_file(image, 8 * kTrackSize);
                                     }},
                    ChangedImageCase{"Emptied",
                                     [](const std::string& image) {
                                         std::filesystem::resize_file(image, 0);
                                     }},
                    // Another image written over the same file, as an editor saving in place.
                    ChangedImageCase{"RewrittenInPlace",
                                     [](const std::string& image) {
                                         const auto other = TestImage(kDefaultGeometry, 52);
                                         const int fd = open(image.c_str(), O_WRONLY);
                                         ASSERT_GE(fd, 0);
                                         EXPECT_EQ(pwrite(fd, other.data(), other.size(), 0),
                                                   ssize_t(other.size()));
                                         close(fd);
                                     }}),
    RowName());

// --- The stand-in swapped while the disk is written: the push stops, as on a real drive ----

struct SwappedDiskCase {
    const char* name;
    // Puts the other disk at the stand-in's path.
    std::function<void(const std::string& other, const std::string& disk)> swap;
};

class DiskSwappedWhileWriting : public testing::TestWithParam<Named<SwappedDiskCase>> {};

// What the push wrote belongs to the disk taken out: the disk put in is left as it came, and the
// push says what happened with exit code 2.
TEST_P(DiskSwappedWhileWriting, StopsThePushAndLeavesTheDiskPutInAlone) {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("in.trd"), TestImage(kDefaultGeometry, 53));
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));
    WriteEdskDisk(folder.Path("other.dsk"), {}, TestImage(kDefaultGeometry, 54));
    const auto other = ReadFileBytes(folder.Path("other.dsk"));

    ChildProgram push(kPushimg, {"B", "0", "0", folder.Path("in.trd")},
                      {{"TRDOS_DRIVE_B", folder.Path("disk.dsk")},
                       {"TRDOS_STANDIN_TRACK_DELAY_MS", "10"}});
    ASSERT_TRUE(push.WaitForOutput("Дорожка 20 (", std::chrono::seconds(30)));
    GetParam().swap(folder.Path("other.dsk"), folder.Path("disk.dsk"));
    const ProgramResult run = push.Wait();

    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("Дисковод B: диск вынули или сменили, пока с ним шла работа"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Готово"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.dsk")), other);
    for (const std::string& name : folder.Names())
        EXPECT_FALSE(name.starts_with(".ks-")) << name << " left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiskSwappedWhileWriting,
    testing::Values(SwappedDiskCase{"RenamedIntoPlace",
                                    [](const std::string& other, const std::string& disk) {
                                        std::filesystem::rename(other, disk);
                                    }},
                    // cp over it: the same file, another disk in it.
                    SwappedDiskCase{"CopiedOverInPlace",
                                    [](const std::string& other, const std::string& disk) {
                                        const auto bytes = ReadFileBytes(other);
                                        const int fd = open(disk.c_str(), O_WRONLY | O_TRUNC);
                                        ASSERT_GE(fd, 0);
                                        EXPECT_EQ(write(fd, bytes.data(), bytes.size()),
                                                  ssize_t(bytes.size()));
                                        close(fd);
                                        std::filesystem::remove(other);
                                    }}),
    RowName());

} // namespace
