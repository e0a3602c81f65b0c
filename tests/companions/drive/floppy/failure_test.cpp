// Each way the drive can't be had or can't be written, with the message and the exit code
// the programs give for it.
#include "floppy_messages.h"
#include "floppy_test_support.h"
#include "named_rows.h"
#include "silent_observer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// One call, the errno it returned, and a part of the message that errno must produce.
struct MappingRow {
    const char* name;
    FloppyCall call;
    int error;
    const char* says;
};

class ErrorMapping : public testing::TestWithParam<Named<MappingRow>> {};

TEST_P(ErrorMapping, SaysWhatHappenedAndWhatToDo) {
    const MappingRow& row = GetParam();
    // Each row maps through drive B's node, so the messages can name drive B and /dev/fd1; each
    // must end with the drive-problem exit code.
    const DriveFailure failure = FloppyCallFailure({DriveLetter::B, "/dev/fd1"}, row.call, row.error);
    EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
    EXPECT_NE(std::string(failure.what()).find(row.says), std::string::npos) << failure.what();
}

// The two ENXIO rows check two parts of the same open-failure message; the last two rows cover an
// errno with a text of its own and one that falls back to its number and the system's text.
INSTANTIATE_TEST_SUITE_P(
    Errno, ErrorMapping,
    testing::Values(
        MappingRow{"NoNode", FloppyCall::Open, ENOENT, "«sudo modprobe floppy»"},
        MappingRow{"NoDriverBehindTheNode", FloppyCall::Open, ENXIO, "драйвер дисковода не загружен"},
        MappingRow{"DriveTypeForDriveB", FloppyCall::Open, ENXIO, "floppy=1,4,cmos"},
        MappingRow{"NoDiskAtFormatBegin", FloppyCall::Format, ENODEV, "нет диска"},
        MappingRow{"NoPermission", FloppyCall::Open, EACCES, "группу disk"},
        MappingRow{"NoPermissionNamesTheRule", FloppyCall::Control, EPERM,
                   "60-trdos-floppy.rules"},
        MappingRow{"Busy", FloppyCall::Open, EBUSY, "Дисковод B занят другой программой"},
        MappingRow{"BusyAtFormat", FloppyCall::Format, EBUSY, "занят другой программой"},
        MappingRow{"WriteProtected", FloppyCall::Format, EROFS, "защищён от записи"},
        MappingRow{"FormatFailed", FloppyCall::Format, EIO, "не удалось разметить дорожку"},
        MappingRow{"AnythingElseNamesTheError", FloppyCall::Read, EINVAL,
                   "(/dev/fd1): ошибка чтения: недопустимый аргумент."},
        MappingRow{"AnErrorWithoutARussianText", FloppyCall::Read, EREMOTEIO,
                   "(/dev/fd1): ошибка чтения: ошибка 121 (Remote I/O error)."}),
    RowName());

// 80 cylinders of two sides with the default head convention.
const TestDisk kStandard{{80, 2}};

// A model with that disk, recorded from TestImage, and the given setup.
FloppyDriverModel StandardDisk(DriverSetup setup = {}) {
    return FloppyDriverModel{RecordedDisk(TestImage(kStandard.geometry, 1), kStandard), setup};
}

enum class Program { Pull, Push };

// makeModel builds a fresh model when the test runs, so each row starts from its own drive state,
// including any programs run on it beforehand.
struct FailureRow {
    const char* name;
    Program program;
    std::function<FloppyDriverModel()> makeModel;
    const char* says;
};

class Failure : public testing::TestWithParam<Named<FailureRow>> {};

TEST_P(Failure, EndsTheCopyWithDriveProblem) {
    const FailureRow& row = GetParam();
    FloppyDriverModel model = row.makeModel();
    SilentObserver observer;
    // Either copy must throw; reaching FAIL means it did not. Only a CopyFailure is caught, and
    // its code must be DriveProblem.
    try {
        if (row.program == Program::Pull) {
            PullOver(model, {}, observer);
        } else {
            PushOver(model, TestImage(kStandard.geometry, 1), {}, observer);
        }
        FAIL() << "the copy went through";
    } catch (const CopyFailure& failure) {
        EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
        EXPECT_NE(std::string(failure.what()).find(row.says), std::string::npos)
            << failure.what();
    }
}

FloppyDriverModel WithSetup(DriverSetup setup) { return StandardDisk(setup); }

// Programs that came before on the same drive since the driver started; their own failures
// are not what the row is about.
void RunProgramsBefore(FloppyDriverModel& model, int programs) {
    // The drive object each program gets is a discarded temporary, so it ends before the next
    // program starts; the DriveFailure an empty drive gives is swallowed.
    for (int program = 0; program < programs; ++program) {
        try {
            FloppyDriveOver(model);
        } catch (const DriveFailure&) {
        }
    }
}

FloppyDriverModel EmptyDriveAfter(int programs) {
    // No disk, so the change line starts active; after the given number of programs, the driver
    // has polled and read the drive status, which clears FD_VERIFY and leaves only
    // FD_DISK_NEWCHANGE to show the drive is empty.
    FloppyDriverModel model{std::nullopt};
    RunProgramsBefore(model, programs);
    return model;
}

// A whole pull, then the disk is taken out.
FloppyDriverModel DiskTakenOutAfterAPull(int programsSince) {
    // A complete pull comes first, so the drive has held a disk and moved data before it goes
    // empty.
    FloppyDriverModel model = StandardDisk();
    SilentObserver observer;
    PullOver(model, {}, observer);
    model.ChangeDisk(std::nullopt);
    RunProgramsBefore(model, programsSince);
    return model;
}

INSTANTIATE_TEST_SUITE_P(
    Drive, Failure,
    testing::Values(
        FailureRow{"DriverNotLoaded", Program::Pull,
                   [] { return WithSetup({NodeKind::Missing}); }, "«sudo modprobe floppy»"},
        FailureRow{"NodeWithoutDriver", Program::Push,
                   [] { return WithSetup({NodeKind::StaleNode}); }, "«sudo modprobe floppy»"},
        FailureRow{"UsbFloppyDrive", Program::Pull,
                   [] { return WithSetup({NodeKind::UsbDisk}); },
                   "USB-дисководы диски TR-DOS читать не могут"},
        FailureRow{"NoPermission", Program::Pull,
                   [] { return WithSetup({NodeKind::FloppyDriver, false}); }, "группу disk"},
        FailureRow{"NoDiskPull", Program::Pull, [] { return EmptyDriveAfter(0); },
                   "(/dev/fd0): нет диска"},
        FailureRow{"NoDiskPush", Program::Push, [] { return EmptyDriveAfter(0); },
                   "(/dev/fd0): нет диска"},
        // The driver has read the drive status by then: FD_VERIFY is clear.
        FailureRow{"NoDiskPullOnALaterProgram", Program::Pull, [] { return EmptyDriveAfter(2); },
                   "(/dev/fd0): нет диска"},
        FailureRow{"NoDiskPushOnALaterProgram", Program::Push, [] { return EmptyDriveAfter(2); },
                   "(/dev/fd0): нет диска"},
        FailureRow{"DiskTakenOutPull", Program::Pull, [] { return DiskTakenOutAfterAPull(0); },
                   "(/dev/fd0): нет диска"},
        FailureRow{"DiskTakenOutPushOnALaterProgram", Program::Push,
                   [] { return DiskTakenOutAfterAPull(1); }, "(/dev/fd0): нет диска"},
        FailureRow{"WriteProtected", Program::Push,
                   [] {
                       FloppyDriverModel model = StandardDisk();
                       // Both FDFMTBEG's flag check and Format refuse a write-protected disk.
                       model.Disk()->writeProtected = true;
                       return model;
                   },
                   "защищён от записи"},
        FailureRow{"OpenElsewhereWhenFormatting", Program::Push,
                   [] {
                       FloppyDriverModel model = StandardDisk();
                       // Another opener makes Format's opener count differ from one, so FDFMTTRK
                       // gives EBUSY.
                       model.OpenElsewhere();
                       return model;
                   },
                   "занят другой программой"},
        FailureRow{"EightyCylindersInAFortyTrackDrive", Program::Pull,
                   [] { return WithSetup({NodeKind::FloppyDriver, true, 40}); },
                   "только 40 цилиндров"},
        // Without READ ID, a PC disk is told from the 512-byte sectors that read.
        FailureRow{"PcDisk", Program::Pull,
                   [] {
                       // Nine 512-byte sectors per track at the default rate; the message must
                       // report them as found on track 0 at 250 kbit/s.
                       const TestDisk pc{.pcSectorsPerTrack = 9};
                       return FloppyDriverModel{RecordedDisk(TestImage(pc.geometry, 2), pc)};
                   },
                   "не диск TR-DOS: на дорожке 0 9 секторов по 512 байт на 250 кбит/с"},
        FailureRow{"PcHighDensityDisk", Program::Pull,
                   [] {
                       const TestDisk pc{.rate = DataRate::Kbps500, .pcSectorsPerTrack = 18};
                       // The same at 500 kbit/s with 18 sectors, so the message must name the rate
                       // at which the sectors read.
                       return FloppyDriverModel{RecordedDisk(TestImage({80, 2}, 3), pc)};
                   },
                   "18 секторов по 512 байт на 500 кбит/с"},
        FailureRow{"WornDisk", Program::Pull,
                   [] {
                       FloppyDriverModel model = StandardDisk();
                       // A CRC error in every sector of every track, so no rate the programs try
                       // gives a good read.
                       for (auto& cylinder : model.Disk()->tracks)
                           for (ModelTrack& track : cylinder)
                               for (ModelSector& sector : track.slots)
                                   sector.crcError = true;
                       return model;
                   },
                   "ни на 250, ни на 300, ни на 500 кбит/с"}),
    RowName());

// The disk-change line stays active until the head steps, which a poll alone may not do.
TEST(Failure, NoneForADiskPutInAfterAProgramFoundTheDriveEmpty) {
    // One program found the drive empty and left the change line active; the new disk stays unseen
    // until a seek steps the head, and the pull must still read the whole image back.
    FloppyDriverModel model = EmptyDriveAfter(1);
    const auto image = TestImage(kStandard.geometry, 1);
    model.ChangeDisk(RecordedDisk(image, kStandard));
    SilentObserver observer;
    EXPECT_EQ(PullOver(model, {}, observer).image, image);
}

TEST(Failure, SecondProgramOnTheDriveIsRefused) {
    FloppyDriverModel model = StandardDisk();
    // first keeps its drive open, so the second program's exclusive open is refused as busy.
    const auto first = FloppyDriveOver(model);
    try {
        FloppyDriveOver(model);
        FAIL() << "the second program got the drive";
    } catch (const DriveFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("Дисковод A занят другой программой"),
                  std::string::npos);
    }
}

} // namespace
