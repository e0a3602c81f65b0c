#pragma once

#include "copy_failure.h"
#include "drive_letter.h"

#include <string>

// What a drive read and written as flux says for itself, beside what its device says.

// The track's sectors with FORMAT's gaps need more than a turn of this drive's disk.
DriveFailure TrackDoesNotFit(int cylinder, int side, const std::string& reason);

// A flux file that stands in for a disk (scp_flux_device.h) and is no sound SCP file; `reason`
// is the SCP reader's.
DriveFailure FluxStandInMalformed(DriveLetter letter, const std::string& path,
                                  const std::string& reason);
// What the SCP reader forgave in a flux file that stands in for a disk: `defect` in its words.
std::string FluxStandInForgiven(DriveLetter letter, const std::string& path,
                                const std::string& defect);
// A track past the 84 cylinders an SCP file holds.
DriveFailure TrackPastTheFluxFile(DriveLetter letter, const std::string& path, int cylinder);
