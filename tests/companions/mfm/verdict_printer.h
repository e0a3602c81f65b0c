/*
 * Prints sector verdicts and mend bases by name in test messages; the name table must follow
 * SectorVerdict's order.
 */
#pragma once

#include "sector_evidence.h"

#include <ostream>

// Verdicts by name in the tests' messages.
inline void PrintTo(SectorVerdict verdict, std::ostream* os) {
    const char* names[] = {"clean", "combined", "mended", "weak", "unreadable", "no data"};
    *os << names[int(verdict)];
}

inline void PrintTo(MendBasis basis, std::ostream* os) {
    *os << (basis == MendBasis::LeastSureBit ? "least sure bit" : "written wrong");
}
