#pragma once

#include <linux/fd.h>

// The limits the driver's own retries keep to while this program has the drive (FDSETMAXERRS;
// the driver's are put back when it ends). With Debian's defaults one failing read costs four
// READ DATA commands, three recalibrations and a reset, and one more reset with its
// recalibration before the next command (counted in QEMU's trace of
// the controller), before the program's own retry plan has had a word. Here every read is one
// command: the first error ends it (abort 0), the driver reads only the sectors asked for,
// never the rest of the track into its buffer (read_track 0: an error there would fail the
// read asked for), and no recalibration or reset follows a single error (both above 1).
// The program's plan, with its re-seeks, decides how often a sector is tried.
floppy_max_errors OneCommandPerRead(const floppy_max_errors& driver);

// The limits to put back at the end, from those found at the start: the kernel's defaults
// (the same for every drive type) when the found ones are this program's own, left by a run
// that was killed before it could put the driver's back.
floppy_max_errors DriverLimits(const floppy_max_errors& found);
