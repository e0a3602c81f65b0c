/*
 * Maps a side to the head byte in sector IDs: only the Pc convention writes 1 for side 1, and any
 * other byte reads as TrDos.
 */
#include "head_convention.h"

HeadConvention OtherConvention(HeadConvention convention) {
    return convention == HeadConvention::TrDos ? HeadConvention::Pc : HeadConvention::TrDos;
}

int HeadByte(HeadConvention convention, int side) {
    return side == 1 && convention == HeadConvention::Pc ? 1 : 0;
}

HeadConvention ConventionFromHeadByte(int side1HeadByte) {
    return side1HeadByte == 1 ? HeadConvention::Pc : HeadConvention::TrDos;
}
