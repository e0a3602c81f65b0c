// How the programs are started and what surrounds them: closed standard descriptors, a console
// that goes away, a filesystem without room. The image and the disk end old or new.
#include "child_program.h"
#include "companion_paths.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "scratch_folder.h"
#include "whole_program_test.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

using namespace std::chrono_literals;

struct ClosedCase {
    const char* name;
    std::vector<int> closed;
};

class ClosedStreams : public WholeProgramTable<ClosedCase> {};

// Started with stdout closed, the new image once took descriptor 1 and the progress lines.
TEST_P(ClosedStreams, NeitherTheImageNorTheDiskTakesTheProgressLines) {
    const ClosedCase& c = GetParam();
    const auto disk = TestImage(kDefaultGeometry, 61);
    MakeDisk({}, disk);

    const ProgramResult pull =
        RunProgram(kPullimg, {"A", "0", "0", folder.Path("copy.trd")}, DriveA(), c.closed);
    ASSERT_EQ(pull.exitCode, 0) << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("copy.trd")), disk);

    const auto image = TestImage(kDefaultGeometry, 62);
    WriteFileBytes(folder.Path("image.trd"), image);
    const ProgramResult push =
        RunProgram(kPushimg, {"A", "0", "0", folder.Path("image.trd")}, DriveA(), c.closed);
    ASSERT_EQ(push.exitCode, 0) << push.err;
    const ProgramResult back = Pull(folder.Path("back.trd"));
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), image);
}

INSTANTIATE_TEST_SUITE_P(Table, ClosedStreams,
                         testing::Values(ClosedCase{"Stdin", {0}}, ClosedCase{"Stdout", {1}},
                                         ClosedCase{"Stderr", {2}},
                                         ClosedCase{"StdinAndStdout", {0, 1}},
                                         ClosedCase{"AllThree", {0, 1, 2}}),
                         RowName());

using ConsoleGoneAway = WholeProgramTest;

// `pullimg.exe ... | head -3`: the console goes away, the copy goes on.
TEST_F(ConsoleGoneAway, IsNoReasonToStopCopying) {
    const auto disk = TestImage(kDefaultGeometry, 63);
    MakeDisk({}, disk);
    ChildProgram pull(kPullimg, {"A", "0", "0", folder.Path("copy.trd")},
                      DriveA({{"TRDOS_STANDIN_TRACK_DELAY_MS", "5"}}));
    ASSERT_TRUE(pull.WaitForOutput("Дорожка 3 ", 30s));
    pull.CloseOutput();
    const ProgramResult run = pull.Wait();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("copy.trd")), disk);
}

// A small filesystem of its own in the scratch folder, mounted for one test and gone after it.
class SmallFilesystem {
public:
    SmallFilesystem(const ScratchFolder& folder, const char* size) : root_(folder.Path("small")) {
        std::filesystem::create_directory(root_);
        const std::string options = std::string("size=") + size;
        if (mount("tmpfs", root_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            why_ = std::string("a tmpfs can't be mounted here (needs root): ") +
                   std::strerror(errno);
        }
    }
    ~SmallFilesystem() {
        if (mounted_) {
            umount2(root_.c_str(), MNT_DETACH);
        }
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    const std::string& Root() const { return root_; }

private:
    std::string root_;
    bool mounted_ = false;
    std::string why_;
};

using NoRoom = WholeProgramTest;

// libdsk writes a changed stand-in out only when it is closed; with no room that used to leave
// it truncated although every track had been written and verified.
TEST_F(NoRoom, AStandInThatCantBeSavedStaysTheOldDisk) {
    const SmallFilesystem small(folder, "400k"); // a blank disk fits, a written one not
    if (!small.Mounted()) {
        GTEST_SKIP() << small.Why();
    }
    WriteBlankEdsk(small.Path("disk.dsk"));
    const auto before = ReadFileBytes(small.Path("disk.dsk"));
    WriteFileBytes(folder.Path("image.trd"), TestImage(kDefaultGeometry, 64));

    const ProgramResult push = RunProgram(kPushimg, {"A", "0", "0", folder.Path("image.trd")},
                                          {{"TRDOS_DRIVE_A", small.Path("disk.dsk")}});

    EXPECT_EQ(push.exitCode, 2) << push.out << push.err;
    EXPECT_NE(push.err.find("Файл-заменитель не тронут"), std::string::npos) << push.err;
    EXPECT_EQ(ReadFileBytes(small.Path("disk.dsk")), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(small.Root()), {}), 1);
}

TEST_F(NoRoom, AStandInWithNoRoomBesideItIsNotTouched) {
    const SmallFilesystem small(folder, "900k"); // the disk fits, a copy of it not
    if (!small.Mounted()) {
        GTEST_SKIP() << small.Why();
    }
    WriteEdskDisk(small.Path("disk.dsk"), {}, TestImage(kDefaultGeometry, 65));
    const auto before = ReadFileBytes(small.Path("disk.dsk"));
    WriteFileBytes(folder.Path("image.trd"), TestImage(kDefaultGeometry, 66));

    const ProgramResult push = RunProgram(kPushimg, {"A", "0", "0", folder.Path("image.trd")},
                                          {{"TRDOS_DRIVE_A", small.Path("disk.dsk")}});

    EXPECT_EQ(push.exitCode, 2) << push.out << push.err;
    EXPECT_NE(push.err.find("Освободите место на диске"), std::string::npos) << push.err;
    EXPECT_EQ(ReadFileBytes(small.Path("disk.dsk")), before);
}

TEST_F(NoRoom, AnImageWithNoRoomLeavesTheOlderOne) {
    const SmallFilesystem small(folder, "900k");
    if (!small.Mounted()) {
        GTEST_SKIP() << small.Why();
    }
    MakeDisk({}, TestImage(kDefaultGeometry, 67));
    const auto older = TestImage({40, 1}, 68);
    WriteFileBytes(small.Path("image.trd"), older);
    // Less room is left than a whole image takes.
    WriteFileBytes(small.Path("filler"), std::vector<std::uint8_t>(500 << 10, 0x55));

    const ProgramResult pull = Pull(small.Path("image.trd"));

    EXPECT_EQ(pull.exitCode, 3) << pull.out << pull.err;
    EXPECT_NE(pull.err.find("Освободите место на диске"), std::string::npos) << pull.err;
    EXPECT_EQ(ReadFileBytes(small.Path("image.trd")), older);
}

} // namespace
