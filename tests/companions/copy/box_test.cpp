// The names a box of disks gives its images, and its exit code.
#include "box_image_names.h"
#include "disk_box.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scratch_folder.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// One row holds the first image's name, the names already taken, the number asked for, and the
// expected next name and number.
struct NameCase {
    const char* name;
    const char* first;
    std::vector<std::string> taken; // files already in the folder
    int from;                       // the number asked for
    const char* next;
    int number;
};

class BoxImageNames : public testing::TestWithParam<Named<NameCase>> {};

TEST_P(BoxImageNames, NumberFromTheFirstImageAndSkipWhatIsTaken) {
    const NameCase& c = GetParam();
    ScratchFolder folder;
    for (const std::string& name : c.taken)
        WriteFileBytes(folder.Path(name), {});
    const BoxImageName next = NextFreeBoxImage(folder.Path(c.first), c.from);
    EXPECT_EQ(next.path, folder.Path(c.next));
    EXPECT_EQ(next.number, c.number);
}

// Rows worth tracing: with disk-002 and disk-003 present, asking for 2 gives disk-004 and number
// 4. A first image that already ends in -005 goes on at -006 whatever number is asked. The number
// keeps its width (0042 becomes 0043) and grows past it only after 999. A one-digit suffix such as
// side-1 stays part of the name.
INSTANTIATE_TEST_SUITE_P(
    Table, BoxImageNames,
    testing::Values(
        NameCase{"Second", "disk.trd", {}, 2, "disk-002.trd", 2},
        NameCase{"Tenth", "disk.trd", {}, 10, "disk-010.trd", 10},
        NameCase{"SclInItsCase", "Games.SCL", {}, 2, "Games-002.SCL", 2},
        NameCase{"WithoutExtension", "disk", {}, 2, "disk-002", 2},
        NameCase{"DotInFolderOnly", "a.b/disk", {}, 2, "a.b/disk-002", 2},
        NameCase{
            "TakenSkipped", "disk.trd", {"disk-002.trd", "disk-003.trd"}, 2, "disk-004.trd", 4},
        NameCase{"OtherExtensionNotTaken", "disk.trd", {"disk-002.scl"}, 2, "disk-002.trd", 2},
        NameCase{"GoesOnFromANumberedFirst", "game-005.trd", {}, 2, "game-006.trd", 6},
        NameCase{"KeepsTheNumbersWidth", "disk-0042.trd", {}, 2, "disk-0043.trd", 43},
        NameCase{"GrowsPastItsWidthOnlyWhenItMust", "disk-999.trd", {}, 2, "disk-1000.trd", 1000},
        NameCase{"ShortNumberIsPartOfTheName", "side-1.trd", {}, 2, "side-1-002.trd", 2}),
    RowName());

// A symbolic link to a missing file still occupies its name, so disk-002.trd is skipped and 3
// comes next.
TEST(BoxImageNames, ALinkLeadingNowhereTakesItsName) {
    ScratchFolder folder;
    std::filesystem::create_symlink("missing", folder.Path("disk-002.trd"));
    EXPECT_EQ(NextFreeBoxImage(folder.Path("disk.trd"), 2).path, folder.Path("disk-003.trd"));
}

struct LongNameCase {
    const char* name;
    std::string stem;      // repeated to fill the folder's longest name
    const char* extension; // of the first image
    std::size_t needed;    // the room the image takes beside its name: .trd's list
};

class BoxImageNamesNearTheLimit : public testing::TestWithParam<Named<LongNameCase>> {};

// A first image whose name is as long as the folder allows still has next names that can be
// made, with the list beside a .trd image, and they are cut whole characters at a time.
TEST_P(BoxImageNamesNearTheLimit, AreCutShortToNamesTheFolderTakes) {
    const LongNameCase& c = GetParam();
    ScratchFolder folder;
    // The folder's longest name in bytes, as the file system reports it.
    const auto longest = std::size_t(pathconf(folder.Path("").c_str(), _PC_NAME_MAX));
    std::string first;
    // Whole stems are added while one more still fits beside the extension: with a 255-byte limit,
    // "n" and ".trd" give 251 n's and a 255-byte name.
    while (first.size() + c.stem.size() + std::strlen(c.extension) <= longest)
        first += c.stem;
    first += c.extension;

    const BoxImageName next = NextFreeBoxImage(folder.Path(first), 2);
    const std::string name = std::filesystem::path(next.path).filename().string();
    // The shortened name must leave room for its .unread companion where the row needs one.
    EXPECT_LE(name.size() + c.needed, longest) << name;
    EXPECT_TRUE(name.ends_with(std::string("-002") + c.extension)) << name;
    EXPECT_EQ(ShownImageName(next.path), name) << "cut inside a character";
    // Once the shortened name (and, for .trd, its .unread name) exists, the next call must move on
    // to number 3, so a cut name is still checked as taken.
    WriteFileBytes(next.path, {1});
    if (c.needed > 0)
        WriteFileBytes(next.path + ".unread", {1});
    EXPECT_EQ(NextFreeBoxImage(folder.Path(first), 2).number, 3);
}

INSTANTIATE_TEST_SUITE_P(Table, BoxImageNamesNearTheLimit,
                         testing::Values(LongNameCase{"Trd", "n", ".trd", std::strlen(".unread")},
                                         LongNameCase{"Scl", "n", ".scl", 0},
                                         LongNameCase{"Cyrillic", "диск", ".trd",
                                                      std::strlen(".unread")}),
                         RowName());

struct CodeCase {
    const char* name;
    std::vector<ExitCode> disks;
    ExitCode box;
};

class BoxExitCodes : public testing::TestWithParam<Named<CodeCase>> {};

// Each disk takes its place in the list as its number, along with the row's exit code; only the
// codes decide the result.
TEST_P(BoxExitCodes, AreTheMostSeriousOutcomeOfItsDisks) {
    std::vector<BoxDisk> disks;
    for (ExitCode code : GetParam().disks)
        disks.push_back({int(disks.size()) + 1, "d.trd", "", 0, 0, {}, code});
    EXPECT_EQ(BoxExitCode(disks), GetParam().box);
}

// Together the rows fix an order from most to least serious: Cancelled, ImageProblem,
// DriveProblem, Incomplete, Done.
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
    RowName());

} // namespace
