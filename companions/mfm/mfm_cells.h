#pragma once

#include <cstdint>
#include <vector>

// The cells a clock recovered from flux: two per data bit (clock, data), 1 where a transition
// fell. Each transition is kept with the cell it was put in, its tick, and how far from the
// cell's centre it fell (its phase error, in 1/256 of a cell, -128..127): near 0 it was seen
// clearly, near +-128 it could as well have been in the neighbouring cell.
struct MfmCells {
    std::vector<std::uint8_t> bits;  // 0 or 1 per cell
    std::vector<std::int8_t> phases; // per cell: its transition's phase error, 0 without one
    std::vector<std::uint32_t> transitionCells; // ascending
    std::vector<std::uint64_t> transitionTicks; // from the capture's start, one per cell above
};
