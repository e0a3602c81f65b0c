#pragma once

#include "mfm_cells.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A mark the cells hold: three sync bytes with their missing clock, then the mark byte.
struct FoundMark {
    std::size_t syncCell = 0; // the first cell of the first sync byte
    std::uint8_t mark = 0;    // an ID, data, deleted data or index mark
};

// Every ID, data and deleted-data mark after A1 A1 A1 and every index mark after C2 C2 C2, in
// the order of the cells. Other bytes after a sync are not marks and are passed over.
std::vector<FoundMark> FindMarks(const MfmCells& cells);

// The byte whose cells begin at `cell`: the data cells, every second one from the second.
// There must be 16 cells from `cell` on.
std::uint8_t ByteAt(const MfmCells& cells, std::size_t cell);
