// The names a box of disks gives its images, and its exit code.
#include "box_image_names.h"
#include "disk_box.h"
#include "file_bytes.h"
#include "scratch_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct NameCase {
    const char* name;
    const char* first;
    std::vector<std::string> taken; // files already in the folder
    int from;                       // the number asked for
    const char* next;
    int number;

    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class BoxImageNames : public testing::TestWithParam<NameCase> {};

TEST_P(BoxImageNames, NumberFromTheFirstImageAndSkipWhatIsTaken) {
    const NameCase& c = GetParam();
    ScratchFolder folder;
    for (const std::string& name : c.taken)
        WriteFileBytes(folder.Path(name), {});
    const BoxImageName next = NextFreeBoxImage(folder.Path(c.first), c.from);
    EXPECT_EQ(next.path, folder.Path(c.next));
    EXPECT_EQ(next.number, c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxImageNames,
    testing::Values(
        NameCase{"Second", "disk.trd", {}, 2, "disk-002.trd", 2},
        NameCase{"Tenth", "disk.trd", {}, 10, "disk-010.trd", 10},
        NameCase{"SclInItsCase", "Games.SCL", {}, 2, "Games-002.SCL", 2},
        NameCase{"WithoutExtension", "disk", {}, 2, "disk-002", 2},
        NameCase{"DotInFolderOnly", "a.b/disk", {}, 2, "a.b/disk-002", 2},
        NameCase{"TakenSkipped", "disk.trd", {"disk-002.trd", "disk-003.trd"}, 2,
                 "disk-004.trd", 4},
        NameCase{"OtherExtensionNotTaken", "disk.trd", {"disk-002.scl"}, 2, "disk-002.trd", 2},
        NameCase{"GoesOnFromANumberedFirst", "game-005.trd", {}, 2, "game-006.trd", 6},
        NameCase{"ShortNumberIsPartOfTheName", "side-1.trd", {}, 2, "side-1-002.trd", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoxImageNames, ALinkLeadingNowhereTakesItsName) {
    ScratchFolder folder;
    std::filesystem::create_symlink("missing", folder.Path("disk-002.trd"));
    EXPECT_EQ(NextFreeBoxImage(folder.Path("disk.trd"), 2).path, folder.Path("disk-003.trd"));
}

struct CodeCase {
    const char* name;
    std::vector<ExitCode> disks;
    ExitCode box;

    friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }
};

class BoxExitCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(BoxExitCodes, AreTheMostSeriousOutcomeOfItsDisks) {
    std::vector<BoxDisk> disks;
    for (ExitCode code : GetParam().disks)
        disks.push_back({int(disks.size()) + 1, "d.trd", "", 0, 0, {}, code});
    EXPECT_EQ(BoxExitCode(disks), GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxExitCodes,
    testing::Values(
        CodeCase{"AllWhole", {ExitCode::Done, ExitCode::Done}, ExitCode::Done},
        CodeCase{"OneWorn", {ExitCode::Done, ExitCode::Incomplete, ExitCode::Done},
                 ExitCode::Incomplete},
        CodeCase{"ANotTrDosDiskOverWorn", {ExitCode::Incomplete, ExitCode::DriveProblem},
                 ExitCode::DriveProblem},
        CodeCase{"ImageOverDrive", {ExitCode::ImageProblem, ExitCode::DriveProblem},
                 ExitCode::ImageProblem},
        CodeCase{"CancelledAboveAll",
                 {ExitCode::Incomplete, ExitCode::Cancelled, ExitCode::ImageProblem},
                 ExitCode::Cancelled}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
