// A board's drive as a FluxDevice against the emulated board: the revolutions it reads and
// writes, its turn, the lock that keeps a second program off the board, and how it watches for
// the next disk of a box with the motor off, with the disk-change line and without it.
#include "board_flux_device.h"
#include "flux_transitions.h"
#include "greaseweazle_emulator.h"
#include "named_rows.h"
#include "scratch_folder.h"
#include "synthetic_flux.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kClock = 72'000'000;
constexpr int kDiskCylinders = 6;

// A disk of a few cylinders, each track with flux of its own over half the turn; `disk` tells
// two disks apart.
std::map<TrackPlace, TrackFlux> Disk(std::uint64_t disk) {
    std::map<TrackPlace, TrackFlux> tracks;
    for (int cylinder = 0; cylinder < kDiskCylinders; ++cylinder) {
        for (int head = 0; head < 2; ++head)
            tracks[{cylinder, head}] = SyntheticRevolution(
                disk * 1000 + std::uint64_t(cylinder * 2 + head + 1), kClock, 0.5);
    }
    return tracks;
}

// The emulated board with the first disk in drive A, put in after the board powered up.
struct Bench {
    explicit Bench(EmulatedBoard board = {}) : emulator(board) { emulator.InsertDisk(Disk(1)); }
    BoardNode Node(DriveLetter letter = DriveLetter::A) const { return {emulator.Path(), letter}; }
    // The device opened, and the commands it opened with forgotten.
    std::unique_ptr<BoardFluxDevice> Open() {
        auto device = std::make_unique<BoardFluxDevice>(Node());
        emulator.ForgetCommands();
        return device;
    }
    GreaseweazleEmulator emulator;
};

bool Has(const std::vector<std::string>& commands, const std::string& command) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

struct ReadRow {
    const char* name;
    TrackPlace place;
    int revolutions;
};

class BoardDeviceReads : public testing::TestWithParam<Named<ReadRow>> {};

// A read begins wherever the disk is: a part of a turn, then each whole turn asked for.
TEST_P(BoardDeviceReads, GiveTheWholeRevolutionsAskedForAndThePartBefore) {
    const ReadRow& row = GetParam();
    Bench bench;
    const auto device = bench.Open();
    const TrackFlux flux = device->Read(row.place.cylinder, row.place.head, row.revolutions);
    EXPECT_EQ(flux.ticksPerSecond, kClock);
    ASSERT_EQ(flux.indexes.size(), std::size_t(row.revolutions) + 1);
    const auto track = Transitions(bench.emulator.Track(row.place));
    for (int turn = 0; turn < row.revolutions; ++turn)
        EXPECT_EQ(TransitionsInTurn(flux, std::size_t(turn)), track) << turn;
    EXPECT_EQ(bench.emulator.HeadCylinder(), row.place.cylinder);
    EXPECT_TRUE(Has(bench.emulator.Commands(), "HEAD " + std::to_string(row.place.head)));
    EXPECT_TRUE(Has(bench.emulator.Commands(),
                    "READ_FLUX ticks=0 index=" + std::to_string(row.revolutions + 1)));
}

INSTANTIATE_TEST_SUITE_P(Reads, BoardDeviceReads,
                         testing::Values(ReadRow{"OneOfTheFirstTrack", {0, 0}, 1},
                                         ReadRow{"TwoOfTheSecondSide", {3, 1}, 2},
                                         ReadRow{"FiveFurtherIn", {5, 0}, 5}),
                         RowName());

// The revolution FluxDrive hands over runs a tenth of a turn past the next index; what lies
// past it must not wrap round onto the track's start.
TEST(BoardDeviceWrites, PutTheRevolutionOnTheTrackUpToTheIndexAndReadBack) {
    Bench bench;
    const auto device = bench.Open();
    const TrackFlux revolution = SyntheticRevolution(4321, kClock, 1.1);
    const std::uint64_t turn = revolution.indexes.back();
    device->Write(4, 1, revolution);
    EXPECT_EQ(bench.emulator.Commands(),
              (std::vector<std::string>{"SEEK 4", "HEAD 1", "GET_PIN 28", "WRITE_FLUX 1 1",
                                        "GET_FLUX_STATUS"}));
    std::vector<std::uint64_t> upToTheIndex = Transitions(revolution);
    std::erase_if(upToTheIndex, [&](std::uint64_t at) { return at >= turn; });
    EXPECT_EQ(Transitions(bench.emulator.Track({4, 1})), upToTheIndex);
    const TrackFlux readBack = device->Read(4, 1, 2);
    EXPECT_EQ(TransitionsInTurn(readBack, 0), upToTheIndex);
    EXPECT_EQ(TransitionsInTurn(readBack, 1), upToTheIndex);
    // The other side of the cylinder is as it was.
    EXPECT_EQ(Transitions(bench.emulator.Track({4, 0})), Transitions(Disk(1).at({4, 0})));
}

TEST(BoardDeviceWriteProtection, IsTheLineAndRefusesTheWrite) {
    Bench bench;
    EXPECT_FALSE(bench.Open()->IsWriteProtected());
    bench.emulator.InsertDisk(Disk(1), true);
    const auto device = bench.Open();
    EXPECT_TRUE(device->IsWriteProtected());
    try {
        device->Write(2, 0, SyntheticRevolution(5, kClock, 1.1));
        FAIL() << "written";
    } catch (const DriveFailure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  BoardLabel(bench.Node()) +
                      ": диск защищён от записи. Снимите защиту и повторите.");
    }
    EXPECT_FALSE(Has(bench.emulator.Commands(), "WRITE_FLUX 1 1"));
    EXPECT_EQ(Transitions(bench.emulator.Track({2, 0})), Transitions(Disk(1).at({2, 0})));
}

// What the user does with the drive before a look.
enum class Hand {
    Nothing,
    TakeOut,
    PutBack,      // the disk taken out
    PutInAnother, // into the empty drive
    SwapForAnother,
    TakeOutAndPutBack,
    PutInAnotherAndRead, // into the empty drive, read before the look: the head steps
};

struct Look {
    Hand before;
    DiskChange says;
};

// How the drive was when it was opened: with the disk the copy then read, with a disk left
// unread (the line still active, from its going in after the board powered up), or empty.
enum class Opened { AndRead, Unread, Empty };

struct ChangeRow {
    const char* name;
    bool changeLine;
    Opened opened;
    std::vector<Look> looks;
};

void Do(Hand hand, GreaseweazleEmulator& emulator, BoardFluxDevice& device) {
    switch (hand) {
    case Hand::Nothing:
        break;
    case Hand::TakeOut:
        emulator.RemoveDisk();
        break;
    case Hand::PutBack:
        emulator.PutBackDisk();
        break;
    case Hand::PutInAnother:
        emulator.InsertDisk(Disk(2));
        break;
    case Hand::SwapForAnother:
        emulator.RemoveDisk();
        emulator.InsertDisk(Disk(2));
        break;
    case Hand::TakeOutAndPutBack:
        emulator.RemoveDisk();
        emulator.PutBackDisk();
        break;
    case Hand::PutInAnotherAndRead:
        emulator.InsertDisk(Disk(2));
        device.Read(4, 0, 1);
        break;
    }
}

class BoardDeviceDiskChanges : public testing::TestWithParam<Named<ChangeRow>> {};

// Each look leaves the motor off and the drive deselected, and the reads after the last one
// give the disk now in.
TEST_P(BoardDeviceDiskChanges, AreSeenLookByLook) {
    const ChangeRow& row = GetParam();
    Bench bench({.diskChangeLine = row.changeLine});
    if (row.opened == Opened::Empty)
        bench.emulator.RemoveDisk();
    BoardFluxDevice device(bench.Node());
    if (row.opened == Opened::AndRead)
        device.Read(2, 0, 1);
    for (std::size_t i = 0; i < row.looks.size(); ++i) {
        Do(row.looks[i].before, bench.emulator, device);
        EXPECT_EQ(device.CheckDiskChange(), row.looks[i].says) << "look " << i + 1;
        EXPECT_FALSE(bench.emulator.MotorOn()) << "look " << i + 1;
        EXPECT_FALSE(bench.emulator.DriveSelected()) << "look " << i + 1;
    }
    if (row.looks.back().says != DiskChange::NoDisk) {
        EXPECT_EQ(TransitionsInTurn(device.Read(1, 0, 1), 0),
                  Transitions(bench.emulator.Track({1, 0})));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, BoardDeviceDiskChanges,
    testing::Values(
        ChangeRow{"LineLeftIn",
                  true,
                  Opened::AndRead,
                  {{Hand::Nothing, DiskChange::Unchanged}, {Hand::Nothing, DiskChange::Unchanged}}},
        // What the line said from before the drive was opened is no change.
        ChangeRow{
            "LineLeftInUnread", true, Opened::Unread, {{Hand::Nothing, DiskChange::Unchanged}}},
        ChangeRow{"LineTakenOut",
                  true,
                  Opened::AndRead,
                  {{Hand::TakeOut, DiskChange::NoDisk}, {Hand::Nothing, DiskChange::NoDisk}}},
        ChangeRow{"LineTakenOutThenAnotherPutIn",
                  true,
                  Opened::AndRead,
                  {{Hand::TakeOut, DiskChange::NoDisk},
                   {Hand::PutInAnother, DiskChange::Changed},
                   {Hand::Nothing, DiskChange::Unchanged}}},
        ChangeRow{
            "LineSwappedBetweenTwoLooks",
            true,
            Opened::AndRead,
            {{Hand::SwapForAnother, DiskChange::Changed}, {Hand::Nothing, DiskChange::Unchanged}}},
        // The box itself tells the same disk by its track 0.
        ChangeRow{"LineSameDiskOutAndBackBetweenTwoLooks",
                  true,
                  Opened::AndRead,
                  {{Hand::TakeOutAndPutBack, DiskChange::Changed},
                   {Hand::Nothing, DiskChange::Unchanged}}},
        ChangeRow{"LineSameDiskPutBackAfterALook",
                  true,
                  Opened::AndRead,
                  {{Hand::TakeOut, DiskChange::NoDisk}, {Hand::PutBack, DiskChange::Changed}}},
        ChangeRow{"LineOpenedEmpty",
                  true,
                  Opened::Empty,
                  {{Hand::Nothing, DiskChange::NoDisk}, {Hand::PutBack, DiskChange::Changed}}},
        // The read's steps cleared the line: only the empty look before tells of the change.
        ChangeRow{"LineAnotherPutInAndReadAfterALook",
                  true,
                  Opened::AndRead,
                  {{Hand::TakeOut, DiskChange::NoDisk},
                   {Hand::PutInAnotherAndRead, DiskChange::Changed},
                   {Hand::Nothing, DiskChange::Unchanged}}},
        ChangeRow{"LineOpenedEmptyThenADiskPutInAndRead",
                  true,
                  Opened::Empty,
                  {{Hand::PutInAnotherAndRead, DiskChange::Changed}}},
        ChangeRow{"NoLineLeftIn",
                  false,
                  Opened::AndRead,
                  {{Hand::Nothing, DiskChange::Unchanged}, {Hand::Nothing, DiskChange::Unchanged}}},
        ChangeRow{"NoLineTakenOut",
                  false,
                  Opened::AndRead,
                  {{Hand::TakeOut, DiskChange::NoDisk}, {Hand::Nothing, DiskChange::NoDisk}}},
        ChangeRow{"NoLineTakenOutThenAnotherPutIn",
                  false,
                  Opened::AndRead,
                  {{Hand::TakeOut, DiskChange::NoDisk},
                   {Hand::PutInAnother, DiskChange::Changed},
                   {Hand::Nothing, DiskChange::Unchanged}}},
        ChangeRow{"NoLineSameDiskPutBackAfterALook",
                  false,
                  Opened::AndRead,
                  {{Hand::TakeOut, DiskChange::NoDisk}, {Hand::PutBack, DiskChange::Changed}}},
        // Without the line nothing tells of a disk that was out only while no look was made.
        ChangeRow{"NoLineSwappedBetweenTwoLooksGoesUnseen",
                  false,
                  Opened::AndRead,
                  {{Hand::SwapForAnother, DiskChange::Unchanged}}},
        ChangeRow{"NoLineAnotherPutInAndReadAfterALook",
                  false,
                  Opened::AndRead,
                  {{Hand::TakeOut, DiskChange::NoDisk},
                   {Hand::PutInAnotherAndRead, DiskChange::Changed}}},
        ChangeRow{"NoLineOpenedEmpty",
                  false,
                  Opened::Empty,
                  {{Hand::Nothing, DiskChange::NoDisk}, {Hand::PutBack, DiskChange::Changed}}}),
    RowName());

// With the line a look is a pin read with the motor off; the copy's motor is stopped at the
// first look and never started by one.
TEST(BoardDeviceWaiting, WithTheLineReadsThePinWithTheMotorOff) {
    Bench bench;
    const auto device = bench.Open();
    device->Read(3, 0, 1);
    bench.emulator.ForgetCommands();
    EXPECT_EQ(device->CheckDiskChange(), DiskChange::Unchanged);
    EXPECT_EQ(device->CheckDiskChange(), DiskChange::Unchanged);
    EXPECT_EQ(bench.emulator.Commands(),
              (std::vector<std::string>{"GET_PIN 34", "MOTOR 0 0", "DESELECT", "SELECT 0",
                                        "GET_PIN 34", "DESELECT"}));
    bench.emulator.ForgetCommands();
    bench.emulator.RemoveDisk();
    bench.emulator.InsertDisk(Disk(2));
    EXPECT_EQ(device->CheckDiskChange(), DiskChange::Changed);
    // A step clears the line; the board's SEEK to the cylinder it is on would not step.
    EXPECT_EQ(bench.emulator.Commands(),
              (std::vector<std::string>{"SELECT 0", "GET_PIN 34", "SEEK 2", "HEAD 0", "GET_PIN 34",
                                        "DESELECT"}));
    EXPECT_EQ(device->DiskChangeInterval(), 1s);
}

// Without the line a look needs the disk turning: the motor runs for it and is stopped again.
TEST(BoardDeviceWaiting, WithoutTheLineStartsTheMotorForALookAndStopsIt) {
    Bench bench({.diskChangeLine = false});
    const auto device = bench.Open();
    device->Read(3, 0, 1);
    EXPECT_EQ(device->CheckDiskChange(), DiskChange::Unchanged);
    bench.emulator.ForgetCommands();
    EXPECT_EQ(device->CheckDiskChange(), DiskChange::Unchanged);
    EXPECT_EQ(bench.emulator.Commands(),
              (std::vector<std::string>{"SELECT 0", "MOTOR 0 1", "READ_FLUX ticks=18000000 index=1",
                                        "GET_FLUX_STATUS", "MOTOR 0 0", "DESELECT"}));
}

// The board's watchdog would stop the motor a while after the last command, but looks keep
// commands coming: the motor stays off only because each look stops it. And a read after the
// wait starts it again. The looks span three watchdog times; one every 50 ms leaves room for a
// stall of a quarter of a second on a busy machine before the watchdog could go off.
TEST(BoardDeviceWaiting, FrequentLooksNeverKeepTheMotorTurning) {
    Bench bench({.watchdog = 600ms});
    const auto device = bench.Open();
    device->Read(3, 0, 1);
    const auto until = std::chrono::steady_clock::now() + 1800ms;
    while (std::chrono::steady_clock::now() < until) {
        EXPECT_EQ(device->CheckDiskChange(), DiskChange::Unchanged);
        EXPECT_FALSE(bench.emulator.MotorOn());
        std::this_thread::sleep_for(50ms);
    }
    const auto commands = bench.emulator.Commands();
    EXPECT_FALSE(Has(commands, "WATCHDOG"));
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "MOTOR 0 1"), 0);
    bench.emulator.ForgetCommands();
    EXPECT_EQ(TransitionsInTurn(device->Read(3, 0, 1), 0),
              Transitions(bench.emulator.Track({3, 0})));
    EXPECT_EQ(bench.emulator.Commands(),
              (std::vector<std::string>{"SELECT 0", "SEEK 3", "HEAD 0", "MOTOR 0 1",
                                        "READ_FLUX ticks=0 index=2", "GET_FLUX_STATUS"}));
}

// A look with the line costs nothing to the drive: every second. Without it the floppy's
// backoff: 5 s for a minute of looks that find nothing new, 15 s up to ten minutes, then a
// minute; a change starts it over.
TEST(BoardDeviceWaiting, LooksAsOftenAsTheLineAllows) {
    Bench lined;
    const auto withLine = lined.Open();
    EXPECT_EQ(withLine->DiskChangeInterval(), 1s);
    for (int look = 0; look < 20; ++look)
        withLine->CheckDiskChange();
    EXPECT_EQ(withLine->DiskChangeInterval(), 1s);

    Bench unlined({.diskChangeLine = false});
    const auto device = unlined.Open();
    EXPECT_EQ(device->DiskChangeInterval(), 5s);
    std::vector<std::chrono::milliseconds> intervals;
    for (int look = 0; look < 50; ++look) {
        device->CheckDiskChange();
        intervals.push_back(device->DiskChangeInterval());
    }
    EXPECT_EQ(intervals[0], 5s);
    EXPECT_EQ(intervals[11], 5s);
    EXPECT_EQ(intervals[12], 15s);
    EXPECT_EQ(intervals[47], 15s);
    EXPECT_EQ(intervals[48], 60s);
    unlined.emulator.RemoveDisk();
    EXPECT_EQ(device->CheckDiskChange(), DiskChange::NoDisk);
    EXPECT_EQ(device->DiskChangeInterval(), 5s);
}

struct SecondRow {
    const char* name;
    DriveLetter letter;
    bool byLink;
};

class BoardDeviceSecondProgram : public testing::TestWithParam<Named<SecondRow>> {};

// The lock is a flock, held by an open file, so a second holder in this process is refused
// exactly as another program is. Root, as these tests run, passes the serial line's own
// exclusion: the lock alone keeps the second from resetting the board under the first.
TEST_P(BoardDeviceSecondProgram, IsRefusedBeforeItTouchesTheBoard) {
    const SecondRow& row = GetParam();
    Bench bench;
    ScratchFolder folder;
    BoardNode second{bench.emulator.Path(), row.letter};
    if (row.byLink) {
        second.path = folder.Path("greaseweazle");
        std::filesystem::create_symlink(bench.emulator.Path(), second.path);
    }
    BoardFluxDevice first(bench.Node());
    try {
        BoardFluxDevice refused(second);
        FAIL() << "opened twice";
    } catch (const DriveFailure& failure) {
        EXPECT_EQ(failure.Kind(), FailureKind::DriveBusy);
        EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
        EXPECT_EQ(std::string(failure.what()),
                  BoardLabel(second) +
                      ": плата занята: с ней уже работает другое копирование (дисководы A и B "
                      "этой платы работают только по одному). Дождитесь, пока оно "
                      "закончится, и повторите.");
    }
    const auto commands = bench.emulator.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "CLEAR_COMMS"), 1);
    EXPECT_EQ(TransitionsInTurn(first.Read(1, 1, 1), 0), Transitions(bench.emulator.Track({1, 1})));
}

INSTANTIATE_TEST_SUITE_P(Holders, BoardDeviceSecondProgram,
                         testing::Values(SecondRow{"TheOtherDrive", DriveLetter::B, false},
                                         SecondRow{"TheSameDriveByALink", DriveLetter::A, true}),
                         RowName());

TEST(BoardDeviceSecondProgram, HasTheBoardOnceTheFirstLetsGo) {
    Bench bench;
    bench.Open().reset();
    const auto next = bench.Open();
    EXPECT_EQ(TransitionsInTurn(next->Read(0, 0, 1), 0), Transitions(bench.emulator.Track({0, 0})));
}

struct NodeRow {
    const char* name;
    std::string path;
    const char* says;
};

class BoardDeviceNodes : public testing::TestWithParam<Named<NodeRow>> {};

// The lock comes before the board: a node that is no board is still said as the board says it.
TEST_P(BoardDeviceNodes, ThatAreNoBoardAreSaidAsSuch) {
    const NodeRow& row = GetParam();
    try {
        BoardFluxDevice device({row.path, DriveLetter::B});
        FAIL() << "opened";
    } catch (const DriveFailure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  BoardLabel({row.path, DriveLetter::B}) + ": " + row.says);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, BoardDeviceNodes,
    testing::Values(NodeRow{"NoSuchDevice", "/dev/ttyACM-none",
                            "такого устройства нет. Подключите Greaseweazle к USB (плата "
                            "появляется как /dev/ttyACM0, /dev/ttyACM1…) и проверьте, тот ли "
                            "путь указан."},
                    NodeRow{"NoSerialLine", "/dev/null",
                            "это не последовательный порт. Greaseweazle видна как "
                            "/dev/ttyACM0, /dev/ttyACM1…; укажите её устройство."}),
    RowName());

struct TurnRow {
    const char* name;
    double rpm;
    double milliseconds;
};

class BoardDeviceTurns : public testing::TestWithParam<Named<TurnRow>> {};

// Measured from index to index by a read of its own when none was made, then kept; a read
// measures it again on the way.
TEST_P(BoardDeviceTurns, AreMeasuredAndKept) {
    const TurnRow& row = GetParam();
    Bench bench({.rpm = row.rpm});
    const auto device = bench.Open();
    const auto turn = device->Revolution();
    using Milliseconds = std::chrono::duration<double, std::milli>;
    EXPECT_NEAR(Milliseconds(turn).count(), row.milliseconds, 1e-3);
    EXPECT_EQ(bench.emulator.Commands(),
              (std::vector<std::string>{"READ_FLUX ticks=0 index=2", "GET_FLUX_STATUS"}));
    bench.emulator.ForgetCommands();
    EXPECT_EQ(device->Revolution(), turn);
    EXPECT_TRUE(bench.emulator.Commands().empty());

    Bench reading({.rpm = row.rpm});
    const auto read = reading.Open();
    read->Read(2, 1, 3);
    reading.emulator.ForgetCommands();
    EXPECT_EQ(read->Revolution(), turn);
    EXPECT_TRUE(reading.emulator.Commands().empty());
}

INSTANTIATE_TEST_SUITE_P(Drives, BoardDeviceTurns,
                         testing::Values(TurnRow{"At300Rpm", 300, 200.0},
                                         TurnRow{"At360Rpm", 360, 1000.0 / 6}),
                         RowName());

// Through cylinder 0, and the next read seeks back; from cylinder 0 the head moves out and back.
TEST(BoardDeviceRecalibration, TakesTheHeadThroughCylinderZero) {
    Bench bench;
    const auto device = bench.Open();
    device->Read(4, 1, 1);
    bench.emulator.ForgetCommands();
    device->Recalibrate();
    EXPECT_EQ(bench.emulator.HeadCylinder(), 0);
    EXPECT_EQ(bench.emulator.Commands(), (std::vector<std::string>{"SEEK 0", "HEAD 1"}));
    EXPECT_EQ(TransitionsInTurn(device->Read(4, 1, 1), 0),
              Transitions(bench.emulator.Track({4, 1})));
    EXPECT_EQ(bench.emulator.HeadCylinder(), 4);

    device->Read(0, 0, 1);
    bench.emulator.ForgetCommands();
    device->Recalibrate();
    EXPECT_EQ(bench.emulator.Commands(),
              (std::vector<std::string>{"SEEK 1", "HEAD 0", "SEEK 0", "HEAD 0"}));
}

TEST(BoardDeviceFacts, AreTheBoardsAndTheDrives) {
    Bench bench({.sampleFrequency = 24'000'000});
    const auto device = bench.Open();
    EXPECT_EQ(device->TicksPerSecond(), 24'000'000u);
    EXPECT_EQ(device->Cylinders(), 84);
    EXPECT_TRUE(device->KeepsFlux());
    EXPECT_EQ(device->Board().Description(), "Greaseweazle V4.1, прошивка 1.6");
    device->Finish();
}

} // namespace
