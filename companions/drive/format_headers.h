#pragma once

#include "drive.h"

#include <vector>

// The sector headers FORMAT writes on a track whose headers say this cylinder and head byte:
// TR-DOS's 16 sectors in the order of its interleave.
std::vector<SectorId> FormatHeaders(int idCylinder, int idHead);
