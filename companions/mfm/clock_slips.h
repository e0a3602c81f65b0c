#pragma once

#include "mfm_cells.h"

#include <cstddef>
#include <vector>

// A stretch of cells over which the clock lost count of them, as a weak spot or a dropout makes
// it: transitions there fell far off their cells' centres or more than the 4 cells apart that
// MFM allows, and the clear transitions on either side,
// fitted to one period, lie a whole number of cells further apart (or closer) than the cells
// between them count. The cells after the stretch are each that many cells off.
struct ClockSlip {
    std::size_t from = 0; // the stretch's first cell, as the clock counted
    std::size_t to = 0;   // one past its last cell
    long lost = 0;        // cells the clock counted too few over it; negative: too many
};

// The slips over stretches that begin in the cells [from, to), in order. A stretch whose timing
// on either side is no whole number of cells apart (a second slip too close, too few clear
// transitions around it) is left out: its cells are read as the clock counted them.
std::vector<ClockSlip> FindClockSlips(const MfmCells& cells, std::size_t from, std::size_t to);

// Where the clock counted a cell of the disk, given as counted from a point before the first
// slip: `inSlip` when it lies in a slip's stretch, where no one can say which cell the clock made
// of it (`cell` is then one of the stretch's).
struct CountedCell {
    std::size_t cell = 0;
    bool inSlip = false;
};
CountedCell CellAsCounted(const std::vector<ClockSlip>& slips, std::size_t diskCell);
