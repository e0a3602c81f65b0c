// What one failing read costs a 300 rpm drive under the driver's limits on its own retries:
// as many tries as QEMU's trace of the real driver counts (abort + 1: four under Debian's
// limits, one under the programs'), each a recalibration or reset out to cylinder 0 and
// back where the limits ask for one, a missing header two turns, a CRC error only the
// turns its further tries wait.
#include "disk_clock.h"
#include "named_rows.h"

#include <gtest/gtest.h>

namespace {

constexpr floppy_max_errors kDebian{3, 1, 2, 0, 2};
constexpr floppy_max_errors kOneCommandPerRead{0, 0, 1, 1, 2};

struct CostCase {
    const char* name;
    floppy_max_errors limits;
    DiskClock::Failure failure;
    int cylinder;
    double seconds;
};

class FailedReadCost : public testing::TestWithParam<Named<CostCase>> {};

TEST_P(FailedReadCost, FollowsTheDriverLimits) {
    const CostCase& row = GetParam();
    DiskClock clock;
    clock.Seek(row.cylinder);
    const double before = clock.Seconds();
    clock.FailedCommand(row.limits, row.failure);
    EXPECT_NEAR(clock.Seconds() - before, row.seconds, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FailedReadCost,
    testing::Values(
        // 4 x 2 turns, 4 x the settle time of a recalibration that goes nowhere.
        CostCase{"DebianNotFound", kDebian, DiskClock::Failure::NotFound, 0, 4 * 0.4 + 4 * 0.02},
        // 3 more turns for the sector to come round again.
        CostCase{"DebianCrcError", kDebian, DiskClock::Failure::DataCrc, 0, 3 * 0.2 + 4 * 0.02},
        // 40 steps out and 40 back for each recalibration.
        CostCase{"DebianNotFoundOnCylinder40", kDebian, DiskClock::Failure::NotFound, 40,
                 4 * 0.4 + 4 * (80 * 0.003 + 0.02)},
        CostCase{"OneCommandNotFound", kOneCommandPerRead, DiskClock::Failure::NotFound, 40,
                 0.4},
        CostCase{"OneCommandCrcError", kOneCommandPerRead, DiskClock::Failure::DataCrc, 40, 0}),
    RowName());

} // namespace
