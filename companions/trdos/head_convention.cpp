#include "head_convention.h"

HeadConvention OtherConvention(HeadConvention convention) {
    return convention == HeadConvention::TrDos ? HeadConvention::Pc : HeadConvention::TrDos;
}

int HeadByte(HeadConvention convention, int side) {
    return side == 1 && convention == HeadConvention::Pc ? 1 : 0;
}
