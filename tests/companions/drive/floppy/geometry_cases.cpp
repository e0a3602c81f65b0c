/*
 * Builds the FDSETPRM table that the driver model and the real driver both run. It makes every
 * combination of three data rates, three head layouts, single or double step and two interleaves:
 * 36 rows that BuildGeometry makes for the drive and the driver must accept. Two more rows lie one
 * cylinder past the drive and must fail with -EINVAL.
 */
#include "geometry_cases.h"

#include "block_geometry.h"

#include <cerrno>

namespace {

std::string RateName(DataRate rate) { return std::to_string(KbitPerSecond(rate)); }

std::string HeadsName(HeadLayout heads) {
    switch (heads) {
    case HeadLayout::OneHead:
        return "OneHead";
    case HeadLayout::OneHeadSwapped:
        return "OneHeadSwapped";
    case HeadLayout::TwoHeads:
        return "TwoHeads";
    }
    // Reached only for a value outside the three layouts, so a name still builds.
    return "?";
}

std::string ChoiceName(const GeometryChoice& choice) {
    // Names read like 250kbpsTwoHeadsDoubleStepTwoToOne; single step adds nothing to the name.
    return RateName(choice.rate) + "kbps" + HeadsName(choice.heads) +
           (choice.doubleStep ? "DoubleStep" : "") +
           (choice.interleave == Interleave::TwoToOne ? "TwoToOne" : "OneToOne");
}

} // namespace

std::vector<GeometryCase> GeometryCases(int driveTracks) {
    std::vector<GeometryCase> cases;
    for (DataRate rate : {DataRate::Kbps250, DataRate::Kbps300, DataRate::Kbps500}) {
        for (HeadLayout heads :
             {HeadLayout::OneHead, HeadLayout::OneHeadSwapped, HeadLayout::TwoHeads}) {
            for (bool doubleStep : {false, true}) {
                for (Interleave interleave : {Interleave::TwoToOne, Interleave::OneToOne}) {
                    const GeometryChoice choice{rate, heads, doubleStep, interleave, driveTracks};
                    cases.push_back({ChoiceName(choice), BuildGeometry(choice), 0});
                }
            }
        }
    }
    // set_geometry() takes no more tracks than the drive has, halved with FD_STRETCH.
    GeometryChoice beyond{DataRate::Kbps250, HeadLayout::OneHeadSwapped, false,
                          Interleave::TwoToOne, driveTracks + 1};
    cases.push_back({"OneCylinderBeyondTheDrive", BuildGeometry(beyond), -EINVAL});
    beyond.doubleStep = true;
    // The smallest even track count above the drive's: for 83 tracks, 2 * (41 + 1) = 84.
    beyond.driveTracks = 2 * ((driveTracks >> 1) + 1);
    cases.push_back({"OneCylinderBeyondTheDriveDoubleStepped", BuildGeometry(beyond), -EINVAL});
    return cases;
}
