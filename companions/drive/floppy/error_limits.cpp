/*
 * Chooses the driver's error limits for this run and for handing back, recognising limits that
 * OneCommandPerRead itself set.
 */
#include "error_limits.h"

floppy_max_errors OneCommandPerRead(const floppy_max_errors& driver) {
    floppy_max_errors limits = driver;
    limits.abort = 0;
    limits.read_track = 0;
    limits.reset = 1;
    limits.recal = 1;
    return limits;
}

floppy_max_errors DriverLimits(const floppy_max_errors& found) {
    const floppy_max_errors ours = OneCommandPerRead(found);
    // Only the four fields OneCommandPerRead changes are compared; equality in all four is taken
    // as a killed run's leftovers.
    const bool leftByUs = found.abort == ours.abort && found.read_track == ours.read_track &&
                          found.reset == ours.reset && found.recal == ours.recal;
    if (!leftByUs) {
        return found;
    }
    floppy_max_errors defaults = found; // default_drive_params[] in drivers/block/floppy.c
    defaults.abort = 3;
    defaults.read_track = 1;
    defaults.reset = 2;
    defaults.recal = 0;
    return defaults;
}
