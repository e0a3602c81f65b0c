#pragma once

// The head byte that the sector IDs of a disk's second side carry. TR-DOS FORMAT writes 0 on
// both sides; PC tools write the physical head number, 1. The first side always says 0.
enum class HeadConvention { TrDos, Pc };

HeadConvention OtherConvention(HeadConvention convention);

// The head byte in the sector IDs of physical side 0 or 1.
int HeadByte(HeadConvention convention, int side);
