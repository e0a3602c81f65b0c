#pragma once

#include "atomic_trd_writer.h"
#include "copy_events.h"
#include "drive.h"
#include "earlier_pull.h"
#include "head_convention.h"

#include <functional>

struct PullRequest {
    HeadConvention head = HeadConvention::TrDos;
    DataRate rate = DataRate::Kbps250;
    // What an earlier pull left at the target, for a second pass (second_pass.h).
    EarlierPullLookup earlier{};
};

// Reads the whole disk into the image: finds the rate, the geometry (disk-info sector, else
// 80 cylinders and 2 sides) and double stepping, reads every track, zero-fills and lists what
// stays unreadable, commits the image and finishes the drive. When the request carries an
// earlier pull of the same disk, only the tracks it could not read fully are read again.
// Throws CopyFailure when the disk can't be read at all, and a Cancelled one when
// cancelRequested() turns true between tracks.
PullSummary PullDisk(Drive& drive, const PullRequest& request, AtomicTrdWriter& image,
                     CopyObserver& observer, const std::function<bool()>& cancelRequested);
