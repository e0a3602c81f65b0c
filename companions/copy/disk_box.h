#pragma once

#include "box_host.h"
#include "copy_events.h"
#include "copy_request.h"
#include "drive.h"

#include <functional>
#include <vector>

// A box of disks: after a first pull that made an image, the user only swaps disks. The drive
// stays held; each time it shows another disk (Drive::CheckDiskChange), that disk is read into
// the next free name (box_image_names.h) by the same pull as the first (PullIntoImage: rate
// probe, catalogue, unreadable sectors, replacement in one step, the list of unreadable
// sectors). A disk whose track 0 is that of the disk read last is read only when the user asks
// (BoxCommand::ReadSameDisk). A disk that fails, or is stopped (BoxHost::ReadingDisk), leaves no
// image, and the box waits for the next one; `cancelRequested` (the program's cancel), while it
// waits or reads, or the user's End, ends it. Reports each
// step to `observer` and returns the box's exit code (BoxExitCode).
ExitCode RunDiskBox(Drive& drive, const CopyRequest& request, const PullSummary& first,
                    CopyObserver& observer, BoxHost& host,
                    const std::function<bool()>& cancelRequested);

// The most serious outcome of the box's disks: 0 when every disk is whole, 4 when any had
// unreadable sectors, a failure's own code above that (2, then 3, then 6), 5 above all when a
// disk was cancelled part-way.
ExitCode BoxExitCode(const std::vector<BoxDisk>& disks);

// One disk's line of the record from what its pull gave.
BoxDisk BoxDiskOf(int number, const std::string& imagePath, const PullSummary& summary);
