#pragma once

#include <chrono>

// How long a box waits between two looks at a drive for the next disk, after this many looks in
// a row found nothing new, when each look turns the motor: the floppy driver's (FDPOLLDRVSTAT
// spins it for the driver's spin-down time, 3 s, and with the drive empty steps the head twice)
// and a flux board's without the disk-change line (it needs index pulses). So the drive is
// watched closely while a swap is likely, just after a disk was read or taken out, and ever less
// closely while it is left alone.
std::chrono::seconds DiskWatchInterval(int quietLooks);
