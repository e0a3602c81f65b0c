#pragma once

#include "copy_failure.h"

#include <string>

// What a drive read and written as flux says for itself, beside what its device says.

// The track's sectors with FORMAT's gaps need more than a turn of this drive's disk.
DriveFailure TrackDoesNotFit(int cylinder, int side, const std::string& reason);
