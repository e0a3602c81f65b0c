#pragma once

#include <chrono>

// How long a box waits between two looks at a real drive's disk-change line, after this many
// looks in a row found nothing new. Each look (FDPOLLDRVSTAT) spins the motor for the driver's
// spin-down time, 3 s, with the heads of a 3.5" drive resting on a disk left in; with the
// drive empty it also steps the head twice. So the drive is watched closely while a swap is
// likely, just after a disk was read or taken out, and ever less closely while it is left
// alone.
std::chrono::seconds DiskWatchInterval(int quietLooks);
