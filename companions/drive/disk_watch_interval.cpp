#include "disk_watch_interval.h"

using namespace std::chrono_literals;

// Every 5 s for the first minute (a swap is noticed about as soon as the user has made it),
// every 15 s up to ten minutes, then once a minute.
std::chrono::seconds DiskWatchInterval(int quietLooks) {
    constexpr int kCloseLooks = 12;  // a minute at 5 s
    constexpr int kLooserLooks = 36; // nine minutes at 15 s
    if (quietLooks < kCloseLooks) {
        return 5s;
    }
    if (quietLooks < kCloseLooks + kLooserLooks) {
        return 15s;
    }
    return 60s;
}
