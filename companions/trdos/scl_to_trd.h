#pragma once

#include "disk_label.h"
#include "scl_format.h"

#include <cstdint>
#include <vector>

// The SCL's files as TR-DOS lays them out on a freshly formatted 80 x 2 disk: the whole
// 655360-byte .trd image with the files one after another from track 1 sector 0, their
// catalogue entries with first sector and track filled in, and a disk-info sector of type 0x16
// with the file count, free sectors, first free sector and track, and the label; everything
// else as FORMAT leaves it (zeros, blanks in the password area). Throws std::length_error for
// files that don't fit (see SclFitProblem; ParseScl refuses those already).
std::vector<std::uint8_t> SclToTrd(const SclImage& image, const DiskLabel& label);
