#pragma once

#include <chrono>
#include <functional>

// How fast a stand-in turns: each track it reads or writes takes `trackDelay`
// (TRDOS_STANDIN_TRACK_DELAY_MS), so tests can interrupt a run part-way; the wait ends early
// once `cancelRequested()` is true.
struct StandInPace {
    std::chrono::milliseconds trackDelay{0};
    std::function<bool()> cancelRequested{};

    void WaitOneTrack() const;
};
