#pragma once

#include <string>
#include <vector>

// What FDPOLLDRVSTAT answers from the driver's start on, step by step, as Debian's floppy.ko
// (kernel 6.1) answered in a QEMU guest. The driver model and the real driver run the same
// steps and must give the same flags; the backend decides "no disk" from them.
enum class DiskAtBoot { None, Writable, Protected };

enum class DriveStep {
    Poll,        // FDPOLLDRVSTAT; its flags are compared
    Reset,       // FDRESET: the driver recalibrates before its next command
    SetGeometry, // FDSETPRM: the backend's two-head 250 kbit/s geometry
    Flush,       // FDFLUSH
    ReadTrack,   // pread of the first 4096 bytes; all of them must come
    NewProgram,  // the node is closed and opened again, as by the next program
    RemoveDisk,  // the disk is taken out
    InsertDisk,  // a writable disk is put in
};

struct DriveStateCase {
    const char* name;
    DiskAtBoot disk;
    std::vector<DriveStep> steps;
    std::vector<unsigned long> polled; // the flags each Poll gives, in order
};

const std::vector<DriveStateCase>& DriveStateCases();

std::string StepName(DriveStep step);
