#pragma once

#include "copy_failure.h"
#include "drive_letter.h"

#include <string>

// The drive a message is about: its letter and its device node.
struct FloppyNode {
    DriveLetter letter = DriveLetter::A;
    std::string path;
};

// What the backend was doing when a call failed: the same errno means different things.
enum class FloppyCall { Open, Control, Format, Read, Write };

// The failure of a system call on the drive, saying what happened and what to do.
DriveFailure FloppyCallFailure(const FloppyNode& node, FloppyCall call, int error);

DriveFailure NotFloppyDriverNode(const FloppyNode& node);
DriveFailure NoDisk(const FloppyNode& node);
DriveFailure DiskSwappedDuringCopy(const FloppyNode& node);
// The driver lets the geometry reach fewer cylinders than the disk has.
DriveFailure CylinderOutOfReach(const FloppyNode& node, int cylinder, int reachable);
// The copy asked for sector headers FDFMTTRK can't lay out: a fault of this program.
DriveFailure HeadersNotFormattable(const FloppyNode& node);
