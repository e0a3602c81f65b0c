// Files a stand-in drive refuses before libdsk reads them, and a drive another program holds:
// a drive failure (exit code 2) in the user's words, and the file left as it was.
#include "copy_failure.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scratch_folder.h"
#include "standin_drive.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Patches = std::vector<std::pair<std::size_t, std::uint8_t>>; // offset, byte

// The test disk's EDSK: 80 x 2 tracks of 17 x 256 bytes (the Track-Info block and 16 sectors).
constexpr std::size_t kTrack0 = 0x100;
constexpr std::size_t kFirstSectorInfo = kTrack0 + 0x18;

// Makes what lies at the stand-in's path.
using Making = std::function<void(const std::string& path)>;

Making Malformed(const Patches& patches, std::size_t cutTo = 0) {
    return [=](const std::string& path) {
        WriteEdskDisk(path, {}, TestImage(kDefaultGeometry, 41));
        auto bytes = ReadFileBytes(path);
        for (const auto& [offset, byte] : patches)
            bytes.at(offset) = byte;
        if (cutTo != 0)
            bytes.resize(cutTo);
        WriteFileBytes(path, bytes);
    };
}

// The bytes at the path, or what lies there when they are none.
std::string Fingerprint(const std::string& path) {
    if (std::filesystem::is_directory(path))
        return "a folder";
    if (!std::filesystem::exists(path))
        return "nothing";
    const auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

struct RefusalCase {
    const char* name;
    Making make;
    const char* says;
};

class StandInRefused : public testing::TestWithParam<Named<RefusalCase>> {};

TEST_P(StandInRefused, AsADriveProblemWithTheFileLeftAsItWas) {
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.Path("disk.dsk");
    c.make(path);
    const std::string before = Fingerprint(path);
    const auto names = folder.Names();

    for (DriveUse use : {DriveUse::Read, DriveUse::ReadAndWrite}) {
        try {
            StandInDrive drive(DriveLetter::A, path, use, {});
            ADD_FAILURE() << "taken as a disk, use " << int(use);
        } catch (const CopyFailure& failure) {
            EXPECT_EQ(failure.Code(), ExitCode::DriveProblem) << failure.what();
            const std::string message = failure.what();
            EXPECT_EQ(message.rfind("Дисковод A: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
        EXPECT_EQ(Fingerprint(path), before) << int(use);
        EXPECT_EQ(folder.Names(), names) << int(use);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandInRefused,
    testing::Values(
        RefusalCase{"NoFile", [](const std::string&) {}, "нет диска: файл-заменитель «"},
        RefusalCase{"AFolder",
                    [](const std::string& path) { std::filesystem::create_directory(path); },
                    "» — не файл образа диска"},
        RefusalCase{"LargerThanAnyFloppyImage",
                    [](const std::string& path) {
                        WriteFileBytes(path, {});
                        std::filesystem::resize_file(path, 17 << 20);
                    },
                    "слишком велик (17825792 байт)"},
        // libdsk takes any file it knows nothing of for a raw image, without headers.
        RefusalCase{
            "AHeaderlessImage",
            [](const std::string& path) { WriteFileBytes(path, TestImage(kDefaultGeometry, 42)); },
            "не образ диска с заголовками секторов"},
        RefusalCase{"TooShortForAnyImage",
                    [](const std::string& path) {
                        WriteFileBytes(path, {'h', 'e', 'l', 'l', 'o'});
                    },
                    "не открывается как образ диска"},
        // libdsk's 128 << N overflows to 0, and it divides by it.
        RefusalCase{"SectorSizeCodeBeyondAnyFloppy", Malformed({{kFirstSectorInfo + 3, 0x19}}),
                    "повреждён: у 1-го сектора дорожки (цилиндр 0, сторона 0) код размера 25"},
        RefusalCase{"CutShort", Malformed({}, kTrack0 + 17 * 256 * 100 + 1000),
                    "повреждён: блок дорожки (цилиндр 50, сторона 0) кончается на байте"},
        RefusalCase{"ThreeSides", Malformed({{0x31, 3}}),
                    "повреждён: в заголовке диска сторон 3, а у дискеты их одна или две"}),
    RowName());

// --- One program holds a drive: the same file as any drive is refused ----------------------

struct BusyCase {
    const char* name;
    DriveLetter letter;
    const char* named; // the path the second drive is given
    const char* says;
};

class StandInHeld : public testing::TestWithParam<Named<BusyCase>> {};

TEST_P(StandInHeld, RefusesTheSameFileUntilItIsLetGo) {
    const BusyCase& c = GetParam();
    ScratchFolder folder;
    WriteEdskDisk(folder.Path("disk.dsk"), {}, TestImage(kDefaultGeometry, 43));
    std::filesystem::create_symlink("disk.dsk", folder.Path("link.dsk"));
    const std::string second = folder.Path(c.named);
    {
        const StandInDrive held(DriveLetter::A, folder.Path("disk.dsk"), DriveUse::Read, {});
        try {
            StandInDrive refused(c.letter, second, DriveUse::ReadAndWrite, {});
            ADD_FAILURE() << "two drives hold one file";
        } catch (const CopyFailure& failure) {
            EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
            EXPECT_EQ(failure.Kind(), FailureKind::DriveBusy);
            EXPECT_NE(std::string(failure.what()).find(c.says), std::string::npos)
                << failure.what();
        }
    }
    EXPECT_NO_THROW(StandInDrive(c.letter, second, DriveUse::ReadAndWrite, {}));
}

INSTANTIATE_TEST_SUITE_P(Table, StandInHeld,
                         testing::Values(BusyCase{"SamePath", DriveLetter::A, "disk.dsk",
                                                  "Дисковод A занят другой программой"},
                                         BusyCase{"ThroughALink", DriveLetter::A, "link.dsk",
                                                  "Дисковод A занят другой программой"},
                                         BusyCase{"AsTheOtherDrive", DriveLetter::B, "disk.dsk",
                                                  "Дисковод B занят другой программой"}),
                         RowName());

} // namespace
