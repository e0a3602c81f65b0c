#include "disk_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void DiskClock::Seek(int cylinder) {
    const int steps = recalibrate_ ? cylinder_ + cylinder : std::abs(cylinder - cylinder_);
    recalibrate_ = false;
    cylinder_ = cylinder;
    if (steps > 0) {
        now_ += steps * kStep + kSettle;
    }
}

void DiskClock::PassSlot(int slot, int slotsPerTrack) {
    const double slotTime = kRevolution / slotsPerTrack;
    const double angle = std::fmod(now_, kRevolution);
    double wait = slot * slotTime - angle;
    // Within a microsecond of the slot counts as on it, against rounding.
    while (wait < -1e-6) {
        wait += kRevolution;
    }
    now_ += std::max(wait, 0.0) + slotTime;
}

void DiskClock::WaitForIndex() {
    const double angle = std::fmod(now_, kRevolution);
    if (angle > 1e-6) {
        now_ += kRevolution - angle;
    }
}

// bad_flp_intr(): error e ends the command when e > abort, and then, or before the next try,
// resets the controller when e > reset or recalibrates when e > recal; both take the head
// out to cylinder 0 and back.
void DiskClock::FailedCommand(const floppy_max_errors& limits, Failure failure) {
    for (unsigned error = 1; error <= limits.abort + 1; ++error) {
        if (failure == Failure::NotFound) {
            Turns(kTurnsToGiveUp);
        } else if (error > 1) {
            Turns(1);
        }
        if (error > limits.reset || error > limits.recal) {
            now_ += 2 * cylinder_ * kStep + kSettle;
        }
    }
}
