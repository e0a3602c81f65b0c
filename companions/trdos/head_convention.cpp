/*
 * Picks the head byte for a side's sector IDs by convention, and flips one convention to the
 * other.
 */
#include "head_convention.h"

#include "trdos_format.h"

HeadConvention OtherConvention(HeadConvention convention) {
    return convention == HeadConvention::TrDos ? HeadConvention::Pc : HeadConvention::TrDos;
}

int HeadByte(HeadConvention convention, int side) {
    if (side == 0) {
        return 0;
    }
    return convention == HeadConvention::Pc ? kPcSide1HeadByte : kTrDosSide1HeadByte;
}
