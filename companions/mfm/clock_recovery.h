#pragma once

#include "mfm_cells.h"
#include "track_flux.h"

#include <cstdint>

// The cells of an MFM capture at `dataBitsPerSecond` (250 000: 2 us cells; 300 000 for a DD
// disk in a 360 rpm drive), through a phase-locked clock of our own.
//
// Each transition goes in the cell whose centre is nearest; the distance (the phase error)
// moves the clock's phase some way towards it and, where the transition came within
// 4 cells of the one before (as MFM has them), nudges the period, so the clock follows a drive
// some per cent fast or slow and its speed wandering over a revolution while single
// transitions displaced by jitter move it little. The period stays within 10 % of nominal: a
// stream at another rate (500 kbit/s, or 300 read as 250) doesn't lock and gives no marks.
// A pulse within half a cell of the one before is taken for noise and dropped; a gap of more
// than 64 cells (MFM has at most 3 empty ones) is cut to 64, and the clock starts again from
// the transition that ends it.
MfmCells RecoverCells(const TrackFlux& flux, std::uint32_t dataBitsPerSecond);
