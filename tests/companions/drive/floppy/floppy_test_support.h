#pragma once

#include "copy_events.h"
#include "floppy_driver_model.h"
#include "pull_disk.h"
#include "push_image.h"

#include <cstdint>
#include <memory>
#include <vector>

// The floppy backend for drive A over the driver model, as OpenFloppyDrive() makes it over
// the real system.
std::unique_ptr<Drive> FloppyDriveOver(FloppyDriverModel& model);

struct PullResult {
    std::vector<std::uint8_t> image;
    PullSummary summary;
};

// The whole pull procedure over the model, into a .trd file that is read back.
PullResult PullOver(FloppyDriverModel& model, const PullRequest& request,
                    CopyObserver& observer);

// The whole push procedure over the model, of an image with a valid disk-info sector.
PushSummary PushOver(FloppyDriverModel& model, const std::vector<std::uint8_t>& image,
                     const PushRequest& request, CopyObserver& observer);
