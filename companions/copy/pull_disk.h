#pragma once

#include "copy_events.h"
#include "drive.h"
#include "earlier_pull.h"
#include "head_convention.h"
#include "image_writer.h"

#include <functional>
#include <span>

struct PullRequest {
    HeadConvention head = HeadConvention::TrDos;
    DataRate rate = DataRate::Kbps250;
    // What an earlier pull left at the target, for a second pass (second_pass.h).
    EarlierPullLookup earlier{};
    // Runs once the image is committed, before another program may commit into the same
    // target, with the disk's bytes in .trd order (those of a .trd image), to write the list of
    // unreadable sectors beside it; a CopyFailure it throws becomes a warning of the summary, as
    // the image stands, and the summary then tells that the next pull reads the whole disk.
    std::function<void(const PullSummary&, std::span<const std::uint8_t> disk)> afterCommit{};
};

// Reads the whole disk into the image: finds the rate, the geometry (disk-info sector, else
// 80 cylinders and 2 sides; tracks formatted past what the info sector says are reported, not
// read) and double stepping, reads every track, zero-fills and lists what stays unreadable,
// commits the image and finishes the drive. When the request carries an earlier pull of the
// same disk, only the tracks it could not read fully are read again. Throws CopyFailure, and
// commits nothing, when the disk can't be read at all (saying what it is instead, a PC disk
// say) or not one sector of it read, and a Cancelled one when cancelRequested() turns true
// between tracks. The image is told the catalogue as soon as track 0 is read, and may refuse
// the disk there.
PullSummary PullDisk(Drive& drive, const PullRequest& request, ImageWriter& image,
                     CopyObserver& observer, const std::function<bool()>& cancelRequested);
