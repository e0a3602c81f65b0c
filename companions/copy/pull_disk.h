#pragma once

#include "atomic_trd_writer.h"
#include "copy_events.h"
#include "drive.h"
#include "head_convention.h"

#include <functional>

struct PullRequest {
    HeadConvention head = HeadConvention::TrDos;
    DataRate rate = DataRate::Kbps250;
};

// Reads the whole disk into the image: finds the rate, the geometry (disk-info sector, else
// 80 cylinders and 2 sides; tracks found past what the info sector says are read too) and
// double stepping, reads every track, zero-fills and lists what stays unreadable, commits the
// image and finishes the drive. Throws CopyFailure, and commits nothing, when the disk can't
// be read at all (saying what it is instead, a PC disk say) or not one sector of it read, and
// a Cancelled one when cancelRequested() turns true between tracks.
PullSummary PullDisk(Drive& drive, const PullRequest& request, AtomicTrdWriter& image,
                     CopyObserver& observer, const std::function<bool()>& cancelRequested);
