#pragma once

#include "copy_events.h"
#include "drive.h"
#include "head_convention.h"
#include "pull_target.h"

#include <functional>
#include <string>

struct PullRequest {
    HeadConvention head = HeadConvention::TrDos;
    DataRate rate = DataRate::Kbps250;
    // The flux a flux board read goes into a file beside the image (pull_target.h).
    bool keepFlux = true;
};

// Reads the whole disk and commits it into the target: finds the rate, the geometry (disk-info
// sector, else 80 cylinders and 2 sides; tracks formatted past what the info sector says are
// reported, not read) and double stepping, reads every track, zero-fills and lists what stays
// unreadable, commits the disk and finishes the drive. When the target holds an earlier pull of
// the same disk, only the tracks it could not read fully are read again (second_pass.h).
// Throws CopyFailure, and commits nothing, when the disk can't be read at all (saying what it
// is instead, a PC disk say) or not one sector of it read, and a Cancelled one when
// cancelRequested() turns true between tracks. The target is told the catalogue as soon as
// track 0 is read, and may refuse the disk there.
PullSummary PullDisk(Drive& drive, const PullRequest& request, PullTarget& target,
                     CopyObserver& observer, const std::function<bool()>& cancelRequested);

// A pull into the image file the user named (PullTarget): a second pass when an earlier pull
// left that image with its list of unreadable sectors, an SCL image for a name ending in
// ".scl". With ExistingTarget::Keep the image goes only where no file lies when it is committed.
PullSummary PullIntoImage(Drive& drive, const PullRequest& request, const std::string& imagePath,
                          CopyObserver& observer, const std::function<bool()>& cancelRequested,
                          ExistingTarget existing = ExistingTarget::Replace);
