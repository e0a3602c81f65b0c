#pragma once

#include "data_rate.h"
#include "drive.h"

#include <optional>

// The medium decides the rate: looks for a TR-DOS sector header (256 bytes) on cylinder 0,
// side 0 at the asked rate first, then at the other two, and returns the first rate that finds
// one.
std::optional<DataRate> FindRecordedRate(Drive& drive, DataRate asked);
