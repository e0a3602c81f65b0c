// Every way a run can fail: the exit code, the message, and that nothing was lost.
#include "child_program.h"
#include "companion_paths.h"
#include "disk_info_sector.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "scratch_folder.h"
#include "whole_program_test.h"

#include <cstddef>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Says how the file named by TRDOS_DRIVE_A is prepared before a run. Unset leaves the variable
// out, so the program goes to the real drive; Missing sets it to a path where no file is made.
enum class StandIn {
    Unset,
    GoodDisk,
    BlankDisk,
    NotADiskImage, // libdsk takes it for a headerless raw image
    TinyFile,      // libdsk takes it for nothing at all
    Missing,
    Folder,
    WriteProtected,
    PcDisk,     // 9 x 512 bytes per track
    WornDisk,   // TR-DOS headers everywhere, not one sector readable
    // Made by extending an empty file to 20 << 30 bytes, which is 21,474,836,480, so its size can
    // be checked without writing that much data.
    HugeSparse, // 20 GB of nothing: far more than any floppy image
};

// What the image argument points to. Good is a full image of the default geometry; each other kind
// breaks it in one way or leaves no plain file at the path.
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

// The arguments a row gets unless it gives its own: drive A, head 0, rate 0, then the image.
const std::vector<std::string> kFour{"A", "0", "0", "IMAGE"};

// One run of one program: how the disk file and the image are made, the arguments, and what must
// come out. The defaults give a good disk, a good image and the four plain arguments, so each row
// names only what differs.
struct FailureCase {
    const char* name;
    const char* program;
    std::vector<std::string> arguments = kFour; // "IMAGE" stands for the image path
    StandIn standIn = StandIn::GoodDisk;
    Image image = Image::Good;
    // In these tables 1 means a bad argument, 2 a drive or disk that cannot be used, and 3 an
    // image file that cannot be read or written.
    int exitCode;
    // A piece of the expected standard error, which may appear anywhere in it.
    const char* errorPart;
    const char* fileSizeLimit = nullptr; // ulimit -f for the program, in the shell's blocks
};

// Writes the file that drive A is pointed at. Unset and Missing leave the path empty, so the run
// finds no file there.
void MakeStandIn(StandIn kind, const std::string& path) {
    switch (kind) {
    case StandIn::Unset:
    case StandIn::Missing:
        return;
    case StandIn::GoodDisk:
    case StandIn::WriteProtected:
        WriteEdskDisk(path, {}, TestImage(kDefaultGeometry, 31));
        if (kind == StandIn::WriteProtected) {
            // Mode 0444 makes the file read-only for everyone. The push must then report the disk
            // as write-protected and leave it unchanged.
            chmod(path.c_str(), 0444);
        }
        return;
    case StandIn::BlankDisk:
        WriteBlankEdsk(path);
        return;
    case StandIn::NotADiskImage:
        WriteFileBytes(path, std::vector<std::uint8_t>(5000, 0x41));
        return;
    case StandIn::TinyFile:
        WriteFileBytes(path, {'h', 'e', 'l', 'l', 'o'});
        return;
    case StandIn::Folder:
        std::filesystem::create_directory(path);
        return;
    case StandIn::PcDisk:
        WriteEdskDisk(path, {.pcSectorsPerTrack = 9}, TestImage(kDefaultGeometry, 33));
        return;
    case StandIn::WornDisk: {
        // Every sector of every track gets a CRC error: 80 x 2 tracks of 16 sectors make the 2560
        // errors that the PullWornDisk row expects.
        TestDisk worn;
        for (int cylinder = 0; cylinder < worn.geometry.cylinders; ++cylinder)
            for (int side = 0; side < worn.geometry.sides; ++side)
                for (int sector = 1; sector <= kSectorsPerTrack; ++sector)
                    worn.crcErrors.push_back({cylinder, side, sector});
        WriteEdskDisk(path, worn, TestImage(kDefaultGeometry, 34));
        return;
    }
    case StandIn::HugeSparse:
        WriteFileBytes(path, {});
        std::filesystem::resize_file(path, 20ULL << 30);
        return;
    }
}

// Starts from a full image of the default geometry and breaks it as asked. Missing, Folder and
// InMissingFolder return a path and write nothing there; the others write their bytes to
// image.trd.
std::string MakeImage(Image kind, const ScratchFolder& folder) {
    const std::string path = folder.Path("image.trd");
    std::vector<std::uint8_t> bytes = TestImage(kDefaultGeometry, 32);
    switch (kind) {
    case Image::Good:
        break;
    case Image::Missing:
        return path;
    case Image::Empty:
        bytes.clear();
        break;
    case Image::NotWholeSectors:
        // A track plus 100 bytes, which is not a whole number of 256-byte sectors.
        bytes.resize(kTrackSize + 100);
        break;
    case Image::TooShortForInfoSector:
        // Ends where the info sector would begin, so the image has no info sector at all.
        bytes.resize(kInfoSectorOffset);
        break;
    case Image::NotTrDos:
        // Clears the byte where the info sector carries its TR-DOS id, so the image lacks that
        // mark.
        bytes[kInfoSectorOffset + kInfoIdOffset] = 0x00;
        break;
    // Of a size both 40 x 2 and 80 x 1 disks have: nothing tells its geometry (a 640 KB one
    // is written as 80 x 2).
    case Image::UnknownType:
        bytes.resize(DiskGeometry{40, 2}.ImageSize());
        // The type byte is set to 0x20, which the matching row expects to see quoted back in the
        // error.
        bytes[kInfoSectorOffset + kInfoTypeOffset] = 0x20;
        break;
    case Image::LargerThanType:
        // A full 80 x 2 image with type byte 0x17; going by the expected error, that type holds
        // less than the image.
        bytes[kInfoSectorOffset + kInfoTypeOffset] = 0x17;
        break;
    case Image::Folder:
        std::filesystem::create_directory(path);
        return path;
    case Image::InMissingFolder:
        return folder.Path("no-such-folder/image.trd");
    }
    // Only the kinds that break out of the switch get their bytes written.
    WriteFileBytes(path, bytes);
    return path;
}

// The bytes of a stand-in, or for one too large to read whole, its size and time of change.
std::string Fingerprint(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // A stat failure, such as no file at the path, gives the fixed text missing, so a file
        // appearing or disappearing shows as a change.
        return "missing";
    }
    // Regular files over 64 << 20 bytes (64 MiB), such as the 20 GiB one, are compared by size and
    // by change time to the nanosecond instead of being read whole.
    if (S_ISREG(info.st_mode) && info.st_size > (64 << 20)) {
        return "size " + std::to_string(info.st_size) + ", changed " +
               std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    }
    const auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Table fixture; the scratch folder used below comes from WholeProgramTable.
class Failures : public WholeProgramTable<FailureCase> {};

TEST_P(Failures, ExitCodeAndMessageAndNothingLost) {
    const FailureCase& c = GetParam();
    // The disk path is fixed even for Unset, so the before and after fingerprints always have a
    // path to look at.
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
    // Unset leaves the variable out, so the program opens the real drive, which the rows expect to
    // fail with exit 2.
    if (c.standIn != StandIn::Unset) {
        environment["TRDOS_DRIVE_A"] = standIn;
    }
    // Taken before the run and compared after it: a failure must leave both the disk file and the
    // image exactly as they were, byte for byte.
    const auto diskBefore = Fingerprint(standIn);
    const auto imageBefore = ReadFileBytes(image);

    // The run goes through /bin/sh -c with the limit set first. The program becomes $0 and the
    // original arguments become $@, and exec replaces the shell, so the exit code and standard
    // error are the program's own under the limit.
    if (c.fileSizeLimit != nullptr) {
        arguments.insert(arguments.begin(), {"-c",
                                             std::string("ulimit -f ") + c.fileSizeLimit +
                                                 "; exec \"$0\" \"$@\"",
                                             c.program});
    }
    const ProgramResult run =
        RunProgram(c.fileSizeLimit != nullptr ? "/bin/sh" : c.program, arguments, environment);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_NE(run.err.find(c.errorPart), std::string::npos) << run.err;
    EXPECT_EQ(Fingerprint(standIn), diskBefore) << "the disk was changed";
    EXPECT_EQ(ReadFileBytes(image), imageBefore) << "the image was changed";
    // Names holding .part- would be temporary files that the failed run left behind.
    for (const std::string& name : folder.Names()) {
        EXPECT_EQ(name.find(".part-"), std::string::npos) << name << " left behind";
    }
}

// Bad command lines: each exits with 1.
INSTANTIATE_TEST_SUITE_P(
    Usage, Failures,
    testing::Values(
        FailureCase{.name = "PullNoArguments", .program = kPullimg, .arguments = {},
                    .exitCode = 1, .errorPart = "нужно ровно 4 аргумента"},
        FailureCase{.name = "PushFiveArguments", .program = kPushimg,
                    .arguments = {"A", "0", "0", "IMAGE", "x"}, .exitCode = 1,
                    .errorPart = "а дано 5"},
        FailureCase{.name = "PullDriveC", .program = kPullimg,
                    .arguments = {"C", "0", "0", "IMAGE"}, .exitCode = 1,
                    .errorPart = "дисковод «C» не годится"},
        FailureCase{.name = "PushHead2", .program = kPushimg,
                    .arguments = {"A", "2", "0", "IMAGE"}, .exitCode = 1,
                    .errorPart = "головка «2» не годится"},
        FailureCase{.name = "PullRate3", .program = kPullimg,
                    .arguments = {"A", "0", "3", "IMAGE"}, .exitCode = 1,
                    .errorPart = "скорость «3» не годится"},
        FailureCase{.name = "PushEmptyImage", .program = kPushimg,
                    .arguments = {"A", "0", "0", ""}, .exitCode = 1,
                    .errorPart = "путь к файлу образа пуст"}),
    RowName());

// The disk behind drive A cannot be used: each row exits with 2, and the image must stay as it
// was.
INSTANTIATE_TEST_SUITE_P(
    Drive, Failures,
    testing::Values(
        // Test machines have no floppy controller: the real drive fails, naming its node.
        FailureCase{.name = "PullRealDriveUnavailable", .program = kPullimg,
                    .standIn = StandIn::Unset, .exitCode = 2,
                    .errorPart = "Дисковод A (/dev/fd0): "},
        FailureCase{.name = "PushRealDriveUnavailable", .program = kPushimg,
                    .standIn = StandIn::Unset, .exitCode = 2,
                    .errorPart = "Дисковод A (/dev/fd0): "},
        FailureCase{.name = "PullNoDisk", .program = kPullimg, .standIn = StandIn::Missing,
                    .exitCode = 2, .errorPart = "Дисковод A: нет диска"},
        FailureCase{.name = "PushNoDisk", .program = kPushimg, .standIn = StandIn::Missing,
                    .exitCode = 2, .errorPart = "нет диска"},
        FailureCase{.name = "PullStandInIsAFolder", .program = kPullimg,
                    .standIn = StandIn::Folder, .exitCode = 2,
                    .errorPart = "не файл образа диска"},
        FailureCase{.name = "PullNotADiskImage", .program = kPullimg,
                    .standIn = StandIn::NotADiskImage, .exitCode = 2,
                    .errorPart = "не образ диска с заголовками секторов"},
        FailureCase{.name = "PushOntoUnrecognisedFile", .program = kPushimg,
                    .standIn = StandIn::TinyFile, .exitCode = 2,
                    .errorPart = "не открывается как образ диска"},
        FailureCase{.name = "PullBlankDisk", .program = kPullimg, .standIn = StandIn::BlankDisk,
                    .exitCode = 2, .errorPart = "ни на 250, ни на 300, ни на 500 кбит/с"},
        FailureCase{.name = "PushWriteProtected", .program = kPushimg,
                    .standIn = StandIn::WriteProtected, .exitCode = 2,
                    .errorPart = "защищён от записи"},
        // A disk that gives nothing leaves the older image as it was.
        FailureCase{.name = "PullPcDisk", .program = kPullimg, .standIn = StandIn::PcDisk,
                    .exitCode = 2,
                    .errorPart = "Это не диск TR-DOS: на дорожке 0 9 секторов по 512 байт на "
                                 "250 кбит/с"},
        FailureCase{.name = "PullWornDisk", .program = kPullimg, .standIn = StandIn::WornDisk,
                    .exitCode = 2,
                    .errorPart = "Не прочитался ни один сектор диска (ошибок CRC: 2560"},
        // Only an image that was there is said to be kept.
        FailureCase{.name = "PullPcDiskKeepsTheOlderImage", .program = kPullimg,
                    .standIn = StandIn::PcDisk, .exitCode = 2,
                    .errorPart = "байт нет. Образ не записан, прежний файл образа не тронут.\n"},
        FailureCase{.name = "PullPcDiskWithoutAnOlderImage", .program = kPullimg,
                    .standIn = StandIn::PcDisk, .image = Image::Missing, .exitCode = 2,
                    .errorPart = "байт нет. Образ не записан.\n"},
        FailureCase{.name = "PullWornDiskKeepsTheOlderImage", .program = kPullimg,
                    .standIn = StandIn::WornDisk, .exitCode = 2,
                    .errorPart = "TR-DOS. Образ не записан, прежний файл образа не тронут.\n"},
        FailureCase{.name = "PullWornDiskWithoutAnOlderImage", .program = kPullimg,
                    .standIn = StandIn::WornDisk, .image = Image::Missing, .exitCode = 2,
                    .errorPart = "TR-DOS. Образ не записан.\n"},
        FailureCase{.name = "PullHugeStandIn", .program = kPullimg,
                    .standIn = StandIn::HugeSparse, .exitCode = 2,
                    .errorPart = "слишком велик"},
        // The file-size limit is a few hundred KB whether the shell counts 512 or 1024 bytes:
        // less than a disk, more than a blank stand-in.
        FailureCase{.name = "PushOntoAStandInLargerThanTheFileSizeLimit", .program = kPushimg,
                    .exitCode = 2,
                    .errorPart = "не удалось подготовить запись на файл-заменитель",
                    .fileSizeLimit = "400"},
        FailureCase{.name = "PushOntoAStandInThatOutgrowsTheFileSizeLimit",
                    .program = kPushimg, .standIn = StandIn::BlankDisk, .exitCode = 2,
                    .errorPart = "Снимите ограничение размера файлов (ulimit -f) и повторите",
                    .fileSizeLimit = "400"}),
    RowName());

// The image file is refused: each row exits with 3, and the disk file stays untouched.
INSTANTIATE_TEST_SUITE_P(
    ImageFile, Failures,
    testing::Values(
        FailureCase{.name = "PushMissing", .program = kPushimg, .image = Image::Missing,
                    .exitCode = 3, .errorPart = "не найден"},
        FailureCase{.name = "PushEmpty", .program = kPushimg, .image = Image::Empty,
                    .exitCode = 3, .errorPart = "пуст"},
        FailureCase{.name = "PushNotWholeSectors", .program = kPushimg,
                    .image = Image::NotWholeSectors, .exitCode = 3,
                    .errorPart = "не кратен размеру сектора 256"},
        FailureCase{.name = "PushTooShort", .program = kPushimg,
                    .image = Image::TooShortForInfoSector, .exitCode = 3,
                    .errorPart = "нет служебного сектора"},
        FailureCase{.name = "PushNotTrDos", .program = kPushimg, .image = Image::NotTrDos,
                    .exitCode = 3, .errorPart = "нет метки TR-DOS"},
        FailureCase{.name = "PushUnknownType", .program = kPushimg, .image = Image::UnknownType,
                    .exitCode = 3, .errorPart = "0x20"},
        FailureCase{.name = "PushLargerThanType", .program = kPushimg,
                    .image = Image::LargerThanType, .exitCode = 3,
                    .errorPart = "больше, чем вмещает его тип диска"},
        FailureCase{.name = "PushFolder", .program = kPushimg, .image = Image::Folder,
                    .exitCode = 3, .errorPart = "не обычный файл"},
        FailureCase{.name = "PullIntoFolder", .program = kPullimg, .image = Image::Folder,
                    .exitCode = 3, .errorPart = "это папка"},
        FailureCase{.name = "PullIntoMissingFolder", .program = kPullimg,
                    .image = Image::InMissingFolder, .exitCode = 3,
                    .errorPart = "не существует"},
        FailureCase{.name = "PullUnderAFileSizeLimit", .program = kPullimg, .exitCode = 3,
                    .errorPart = "больше, чем позволяет ограничение размера файлов (ulimit -f)",
                    .fileSizeLimit = "400"}),
    RowName());

} // namespace
