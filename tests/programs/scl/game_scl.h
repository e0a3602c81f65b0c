#pragma once

#include "disk_files.h"

#include <vector>

// A game as SCL archives hold it, for both directions of the SCL tests: a BASIC loader, its
// code, a data array and a stream.
inline const std::vector<DiskFile> kGameFiles{
    {.name = "boot", .type = 'B', .param1 = 300, .param2 = 280, .sectors = 2},
    {.name = "GAME", .param1 = 24576, .param2 = 40000, .sectors = 157},
    {.name = "LEVELS", .type = 'D', .param2 = 1000, .sectors = 4},
    {.name = "README", .type = '#', .param2 = 700, .sectors = 3}};
