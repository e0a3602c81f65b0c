#pragma once

#include <linux/fd.h>

// Time as a 300 rpm drive spends it: sector slots passing under the head, seeks, and the
// driver's retries of a failed command. Sector slots are 1/16 of a turn.
class DiskClock {
public:
    static constexpr double kRevolution = 0.2;      // seconds at 300 rpm
    static constexpr double kStep = 0.003;          // 3.5" DD step rate
    static constexpr double kSettle = 0.020;        // the driver's select delay after a seek
    static constexpr int kTurnsToGiveUp = 2;        // the controller stops after two index holes

    void Seek(int cylinder);
    void Recalibrate() { recalibrate_ = true; }
    // Waits until this slot comes under the head and lets it pass.
    void PassSlot(int slot, int slotsPerTrack);
    void WaitForIndex();
    void Turns(double turns) { now_ += turns * kRevolution; }
    // Why the controller ended a command with an error: no header matched (it gives up after
    // two index holes), or the data field's CRC was wrong (it stops right after the sector,
    // whose time has passed already; each further try waits for it to come round again).
    enum class Failure { NotFound, DataCrc };
    // A command that fails on every try the driver's limits allow: abort + 1 tries (four
    // under Debian's limits, as QEMU's trace of the controller counts them), each followed by
    // a recalibration or a controller reset with one when the limits ask for it.
    void FailedCommand(const floppy_max_errors& limits, Failure failure);
    double Seconds() const { return now_; }

private:
    double now_ = 0;
    int cylinder_ = 0;
    bool recalibrate_ = false;
};
