#pragma once

#include "copy_events.h"
#include "drive.h"
#include "head_convention.h"
#include "trd_image_file.h"

#include <functional>

struct PushRequest {
    HeadConvention head = HeadConvention::TrDos;
    DataRate rate = DataRate::Kbps250;
};

// The image's files that run past its end, as when someone cut a disk of 84 cylinders at 80.
std::vector<std::string> FilesPastTheEnd(const Catalogue& catalogue, const DiskGeometry& geometry);

// Writes a checked image onto the disk, a short one padded with zero-filled tracks: first shows
// what the image holds (its catalogue and the consistency checks' warnings), refuses a
// write-protected disk before touching it, keeps the rate the disk is already formatted at (a
// blank disk gets the asked one), then for every track of the image's geometry formats it in
// the TR-DOS layout, writes it, reads it back and compares, up to three tries. Stops at a track
// that won't verify and names it in the summary. Throws a Cancelled CopyFailure when
// cancelRequested() turns true between tracks.
PushSummary PushImage(Drive& drive, const TrdImageFile& image, const PushRequest& request,
                      CopyObserver& observer, const std::function<bool()>& cancelRequested);
