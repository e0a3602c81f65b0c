#include "error_limits.h"

floppy_max_errors OneCommandPerRead(const floppy_max_errors& driver) {
    floppy_max_errors limits = driver;
    limits.abort = 0;
    limits.read_track = 0;
    limits.reset = 1;
    limits.recal = 1;
    return limits;
}
