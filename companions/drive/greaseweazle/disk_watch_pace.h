#pragma once

#include <chrono>

// How long a box waits between two looks at a board's drive for the next disk, after this many
// looks in a row found nothing new. With the disk-change line a look reads a pin with the motor
// off, so it is made every second. Without it a look needs index pulses, so the motor turns for
// a second each time: the drive is watched closely while a swap is likely, just after a disk
// was read or taken out, and ever less closely while it is left alone, as the floppy driver's
// drive is.
std::chrono::milliseconds DiskWatchPace(bool changeLine, int quietLooks);
