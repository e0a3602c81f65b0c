#include "disk_watch_pace.h"

using namespace std::chrono_literals;

// Without the line: every 5 s for the first minute (the motor turns a second in five), every
// 15 s up to ten minutes, then once a minute.
std::chrono::milliseconds DiskWatchPace(bool changeLine, int quietLooks) {
    constexpr int kCloseLooks = 12;  // a minute at 5 s
    constexpr int kLooserLooks = 36; // nine minutes at 15 s
    if (changeLine)
        return 1s;
    if (quietLooks < kCloseLooks)
        return 5s;
    if (quietLooks < kCloseLooks + kLooserLooks)
        return 15s;
    return 60s;
}
