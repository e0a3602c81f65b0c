/*
 * Sleeps out one track's delay in steps of at most 10 ms, so a cancel ends it within about 10 ms;
 * a zero delay never sleeps.
 */
#include "stand_in_pace.h"

#include <algorithm>
#include <thread>

void StandInPace::WaitOneTrack() const {
    const auto until = std::chrono::steady_clock::now() + trackDelay;
    while (std::chrono::steady_clock::now() < until && !(cancelRequested && cancelRequested())) {
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(10), until - std::chrono::steady_clock::now()));
    }
}
