// Every way a run can fail: the exit code, the message, and that nothing was lost.
#include "child_program.h"
#include "companion_paths.h"
#include "edsk_fixture.h"
#include "scratch_folder.h"

#include <cstddef>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

#include <libdsk.h>

namespace {

// What the file named by TRDOS_DRIVE_A is made to be; Unset sets no variable at all, so the
// program goes to the real drive, while Missing names a file that is never created.
enum class StandIn {
    Unset,
    GoodDisk,
    BlankDisk,
    NotADiskImage, // libdsk takes it for a headerless raw image
    TinyFile,      // libdsk takes it for nothing at all
    Missing,
    Folder,
    WriteProtected,
};

// What the path substituted for "IMAGE" is made to be; apart from Missing, Folder and
// InMissingFolder, each kind is the good 80x2 contents with one change.
enum class Image {
    Good,           // a valid 80x2 .trd (push reads it, pull overwrites it)
    Missing,
    Empty,
    NotWholeSectors,
    TooShortForInfoSector,
    NotTrDos,
    UnknownType,
    LargerThanType,
    Folder,
    InMissingFolder,
};

// One run of a program: errorPart only has to appear somewhere in the error output, and exitCode
// groups the failures as the three tables below set them, 1 for usage, 2 for the drive and 3 for
// the image file.
struct FailureCase {
    const char* name;
    const char* program;
    std::vector<std::string> arguments; // "IMAGE" stands for the image path
    StandIn standIn;
    Image image;
    int exitCode;
    const char* errorPart;

    // Test lists show the row's name instead of its bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// GoodDisk is a default fixture (80 cylinders, 2 sides, 2:1) holding type 0x16 contents; seed 31
// differs from the image's 32, so the disk and the image hold different bytes and a copy in either
// direction would show.
void MakeStandIn(StandIn kind, const std::string& path) {
    switch (kind) {
    case StandIn::Unset:
    case StandIn::Missing:
        return;
    case StandIn::GoodDisk:
    case StandIn::WriteProtected:
        WriteEdskFixture(path, {}, MakeTrdContents(80, 2, 0x16, 31));
        if (kind == StandIn::WriteProtected) {
            chmod(path.c_str(), 0444);
        }
        return;
    // An EDSK file created and closed with no track formatted.
    case StandIn::BlankDisk: {
        DSK_PDRIVER dsk = nullptr;
        ASSERT_EQ(dsk_creat(&dsk, path.c_str(), "edsk", nullptr), DSK_ERR_OK);
        ASSERT_EQ(dsk_close(&dsk), DSK_ERR_OK);
        return;
    }
    case StandIn::NotADiskImage:
        // 5000 identical bytes, which libdsk opens as a headerless raw image, as the enum's note
        // says.
        WriteFileBytes(path, std::vector<std::uint8_t>(5000, 0x41));
        return;
    case StandIn::TinyFile:
        WriteFileBytes(path, {'h', 'e', 'l', 'l', 'o'});
        return;
    case StandIn::Folder:
        std::filesystem::create_directory(path);
        return;
    }
}

// Builds the image at image.trd in the scratch folder and returns the path to pass; the cases that
// return early write nothing there.
std::string MakeImage(Image kind, const ScratchFolder& folder) {
    const std::string path = folder.Path("image.trd");
    std::vector<std::uint8_t> bytes = MakeTrdContents(80, 2, 0x16, 32);
    switch (kind) {
    case Image::Good:
        break;
    case Image::Missing:
        return path;
    case Image::Empty:
        bytes.clear();
        break;
    case Image::NotWholeSectors:
        // 0x1000 + 100 = 4196 bytes: 16 whole sectors and 100 bytes over.
        bytes.resize(0x1000 + 100);
        break;
    case Image::TooShortForInfoSector:
        // Cut to 0x800 = 2048 bytes, ending exactly where the disk-info sector at 0x800 would
        // begin.
        bytes.resize(0x800);
        break;
    case Image::NotTrDos:
        bytes[0x800 + 0xE7] = 0x00;
        break;
    case Image::UnknownType:
        // Type byte 0x20 in place of 0x16; the expected message names this value.
        bytes[0x800 + 0xE3] = 0x20;
        break;
    case Image::LargerThanType:
        // Type byte 0x17 while the size stays 80x2, which the program must report as more than
        // that type holds.
        bytes[0x800 + 0xE3] = 0x17;
        break;
    case Image::Folder:
        std::filesystem::create_directory(path);
        return path;
    case Image::InMissingFolder:
        // Nothing is created here, and the parent folder does not exist either.
        return folder.Path("no-such-folder/image.trd");
    }
    WriteFileBytes(path, bytes);
    return path;
}

class Failures : public testing::TestWithParam<FailureCase> {};

// Builds both files, swaps the IMAGE placeholder for the real path, runs the program as a child,
// then checks that neither file changed and that no name containing .part- is left in the folder.
TEST_P(Failures, ExitCodeAndMessageAndNothingLost) {
    const FailureCase& c = GetParam();
    ScratchFolder folder;
    const std::string standIn = folder.Path("drive.dsk");
    MakeStandIn(c.standIn, standIn);
    const std::string image = MakeImage(c.image, folder);
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        if (argument == "IMAGE") {
            argument = image;
        }
    }
    std::map<std::string, std::string> environment;
    // Only Unset leaves the variable out; every other kind sets it, even when the file is missing.
    if (c.standIn != StandIn::Unset) {
        environment["TRDOS_DRIVE_A"] = standIn;
    }
    // Snapshots taken after setup; a missing file or a folder reads empty both times, so the
    // comparison still holds for them.
    const auto diskBefore = ReadFileBytes(standIn);
    const auto imageBefore = ReadFileBytes(image);

    const ProgramResult run = RunProgram(c.program, arguments, environment);

    // The child's output and error text are printed when the code differs, to show what it did.
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_NE(run.err.find(c.errorPart), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(standIn), diskBefore) << "the disk was changed";
    EXPECT_EQ(ReadFileBytes(image), imageBefore) << "the image was changed";
    // A .part- name still present means a temporary file outlived the failed run.
    for (const std::string& name : folder.Names()) {
        EXPECT_EQ(name.find(".part-"), std::string::npos) << name << " left behind";
    }
}

// Drive A, head 0, rate 0 and the image: the four valid arguments every row of the last two tables
// uses.
const std::vector<std::string> kFour{"A", "0", "0", "IMAGE"};

// Exit code 1: the arguments themselves are rejected. PushEmptyImage passes a literal empty path,
// so the image built for it is never named and must stay as it was.
INSTANTIATE_TEST_SUITE_P(
    Usage, Failures,
    testing::Values(
        FailureCase{"PullNoArguments", kPullimg, {}, StandIn::GoodDisk, Image::Good, 1,
                    "нужно ровно 4 аргумента"},
        FailureCase{"PushFiveArguments", kPushimg, {"A", "0", "0", "IMAGE", "x"},
                    StandIn::GoodDisk, Image::Good, 1, "а дано 5"},
        FailureCase{"PullDriveC", kPullimg, {"C", "0", "0", "IMAGE"}, StandIn::GoodDisk,
                    Image::Good, 1, "дисковод «C» не годится"},
        FailureCase{"PushHead2", kPushimg, {"A", "2", "0", "IMAGE"}, StandIn::GoodDisk,
                    Image::Good, 1, "головка «2» не годится"},
        FailureCase{"PullRate3", kPullimg, {"A", "0", "3", "IMAGE"}, StandIn::GoodDisk,
                    Image::Good, 1, "скорость «3» не годится"},
        FailureCase{"PushEmptyImage", kPushimg, {"A", "0", "0", ""}, StandIn::GoodDisk,
                    Image::Good, 1, "путь к файлу образа пуст"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Drive, Failures,
    testing::Values(
        // Test machines have no floppy controller: the real drive fails, naming its node.
        FailureCase{"PullRealDriveUnavailable", kPullimg, kFour, StandIn::Unset, Image::Good,
                    2, "Дисковод A (/dev/fd0): "},
        FailureCase{"PushRealDriveUnavailable", kPushimg, kFour, StandIn::Unset, Image::Good,
                    2, "Дисковод A (/dev/fd0): "},
        FailureCase{"PullNoDisk", kPullimg, kFour, StandIn::Missing, Image::Good, 2,
                    "Дисковод A: нет диска"},
        FailureCase{"PushNoDisk", kPushimg, kFour, StandIn::Missing, Image::Good, 2,
                    "нет диска"},
        FailureCase{"PullStandInIsAFolder", kPullimg, kFour, StandIn::Folder, Image::Good, 2,
                    "не файл образа диска"},
        FailureCase{"PullNotADiskImage", kPullimg, kFour, StandIn::NotADiskImage, Image::Good,
                    2, "не образ диска с заголовками секторов"},
        FailureCase{"PushOntoUnrecognisedFile", kPushimg, kFour, StandIn::TinyFile, Image::Good,
                    2, "не открывается как образ диска"},
        FailureCase{"PullBlankDisk", kPullimg, kFour, StandIn::BlankDisk, Image::Good, 2,
                    "ни на 250, ни на 300, ни на 500 кбит/с"},
        FailureCase{"PushWriteProtected", kPushimg, kFour, StandIn::WriteProtected, Image::Good,
                    2, "защищён от записи"}),
    [](const auto& info) { return std::string(info.param.name); });

// Exit code 3: the image file fails; push reads the image and pull writes it, so a folder gives
// each a different message.
INSTANTIATE_TEST_SUITE_P(
    ImageFile, Failures,
    testing::Values(
        FailureCase{"PushMissing", kPushimg, kFour, StandIn::GoodDisk, Image::Missing, 3,
                    "не найден"},
        FailureCase{"PushEmpty", kPushimg, kFour, StandIn::GoodDisk, Image::Empty, 3, "пуст"},
        FailureCase{"PushNotWholeSectors", kPushimg, kFour, StandIn::GoodDisk,
                    Image::NotWholeSectors, 3, "не кратен размеру сектора 256"},
        FailureCase{"PushTooShort", kPushimg, kFour, StandIn::GoodDisk,
                    Image::TooShortForInfoSector, 3, "нет служебного сектора"},
        FailureCase{"PushNotTrDos", kPushimg, kFour, StandIn::GoodDisk, Image::NotTrDos, 3,
                    "нет метки TR-DOS"},
        FailureCase{"PushUnknownType", kPushimg, kFour, StandIn::GoodDisk, Image::UnknownType,
                    3, "0x20"},
        FailureCase{"PushLargerThanType", kPushimg, kFour, StandIn::GoodDisk,
                    Image::LargerThanType, 3, "больше, чем вмещает его тип диска"},
        FailureCase{"PushFolder", kPushimg, kFour, StandIn::GoodDisk, Image::Folder, 3,
                    "не обычный файл"},
        FailureCase{"PullIntoFolder", kPullimg, kFour, StandIn::GoodDisk, Image::Folder, 3,
                    "это папка"},
        FailureCase{"PullIntoMissingFolder", kPullimg, kFour, StandIn::GoodDisk,
                    Image::InMissingFolder, 3, "не существует"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
