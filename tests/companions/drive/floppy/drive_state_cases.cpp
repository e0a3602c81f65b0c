#include "drive_state_cases.h"

namespace {

using enum DriveStep;

} // namespace

// FD_VERIFY 0x02, FD_DISK_NEWCHANGE 0x04, FD_DISK_CHANGED 0x10, FD_DISK_WRITABLE 0x20.
const std::vector<DriveStateCase>& DriveStateCases() {
    static const std::vector<DriveStateCase> cases{
        {"EmptyDrive",
         DiskAtBoot::None,
         // The first poll still has FD_VERIFY from the driver's start. Later polls read
         // the drive status, which clears it: only FD_DISK_NEWCHANGE is left to say "no
         // disk". A disk put in keeps FD_DISK_NEWCHANGE until the head steps, which the
         // recalibration after FDRESET does.
         {Poll, Poll, NewProgram, Poll, Reset, Poll, Poll, InsertDisk, Poll, NewProgram, Poll,
          Reset, Poll, SetGeometry, Flush, Poll, ReadTrack, RemoveDisk, Poll, Poll, NewProgram,
          Poll},
         {0x12, 0x14, 0x14, 0x12, 0x14, 0x34, 0x34, 0x30, 0x20, 0x32, 0x14, 0x14}},
        {"WritableDisk",
         DiskAtBoot::Writable,
         {Poll, Poll, NewProgram, SetGeometry, Flush, Poll, ReadTrack, Poll},
         {0x30, 0x30, 0x20, 0x20}},
        {"ProtectedDisk",
         DiskAtBoot::Protected,
         {Poll, NewProgram, SetGeometry, Flush, Poll},
         {0x10, 0x00}},
    };
    return cases;
}

std::string StepName(DriveStep step) {
    switch (step) {
    case Poll:
        return "FDPOLLDRVSTAT";
    case Reset:
        return "FDRESET";
    case SetGeometry:
        return "FDSETPRM";
    case Flush:
        return "FDFLUSH";
    case ReadTrack:
        return "pread";
    case NewProgram:
        return "reopen";
    case RemoveDisk:
        return "remove-disk";
    case InsertDisk:
        return "insert-disk";
    }
    return "?";
}
