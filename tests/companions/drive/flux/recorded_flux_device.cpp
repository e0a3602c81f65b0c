/*
 * Plays each track's one stored revolution back as a turning disk. The angle it has turned to
 * carries over between captures, so each read begins where the last one left off, plus a seventh
 * of a turn. Write stores into the same slots that later reads replay.
 */
#include "recorded_flux_device.h"

#include "flux_transitions.h"
#include "revolutions.h"

RecordedFluxDevice::RecordedFluxDevice(std::uint32_t ticksPerSecond, std::uint64_t turnTicks)
    : ticksPerSecond_(ticksPerSecond), turnTicks_(turnTicks) {}

void RecordedFluxDevice::SetTrack(int cylinder, int side, std::optional<TrackFlux> revolution) {
    tracks_[std::size_t(cylinder * 2 + side)] = std::move(revolution);
}

const std::optional<TrackFlux>& RecordedFluxDevice::Track(int cylinder, int side) const {
    return tracks_[std::size_t(cylinder * 2 + side)];
}

std::chrono::nanoseconds RecordedFluxDevice::Revolution() {
    // 14,400,000 ticks at 72,000,000 a second gives 200 ms.
    return std::chrono::nanoseconds(turnTicks_ * 1'000'000'000 / ticksPerSecond_);
}

TrackFlux RecordedFluxDevice::Read(int cylinder, int side, int revolutions) {
    // Runs to the next index, then the whole turns asked for. At angle 0 and one revolution that
    // is two turns, with indexes at one turn and at two.
    return Capture(cylinder, side, (turnTicks_ - angle_) + std::uint64_t(revolutions) * turnTicks_);
}

TrackFlux RecordedFluxDevice::ReadFor(int cylinder, int side, std::chrono::nanoseconds length) {
    return Capture(cylinder, side, std::uint64_t(length.count()) * ticksPerSecond_ / 1'000'000'000);
}

TrackFlux RecordedFluxDevice::Capture(int cylinder, int side, std::uint64_t length) {
    ++reads;
    readTicks += length;
    TrackFlux capture;
    capture.ticksPerSecond = ticksPerSecond_;
    const std::uint64_t start = angle_;
    const int revolutions = int(length / turnTicks_) + 1;
    angle_ = (angle_ + length + turnTicks_ / 7) % turnTicks_; // the next read starts elsewhere
    // An index falls each time the disk passes angle zero, counted from the capture's start; one
    // exactly at the end is kept.
    for (std::uint64_t index = turnTicks_ - start; index <= length; index += turnTicks_) {
        capture.indexes.push_back(index);
    }
    capture.duration = length;
    const auto& track = Track(cylinder, side);
    if (!track) {
        return capture;
    }
    // The recorded transitions, turn after turn, from where the disk was.
    std::vector<std::uint64_t> times;
    for (const std::uint64_t at : Transitions(*track)) {
        // Transitions past one turn are dropped, so the replay repeats exactly one turn.
        if (at < turnTicks_) {
            times.push_back(at);
        }
    }
    std::uint64_t previous = 0;
    // The capture starts mid-turn, so it can reach one turn past its revolution count.
    for (std::uint64_t turn = 0; turn <= std::uint64_t(revolutions) + 1; ++turn) {
        for (const std::uint64_t time : times) {
            const std::uint64_t absolute = turn * turnTicks_ + time;
            if (absolute < start) {
                continue;
            }
            const std::uint64_t inCapture = absolute - start;
            if (inCapture > length) {
                return capture;
            }
            // The first interval runs from the capture's start.
            capture.intervals.push_back(std::uint32_t(inCapture - previous));
            previous = inCapture;
        }
    }
    return capture;
}

void RecordedFluxDevice::Write(int cylinder, int side, const TrackFlux& revolution) {
    ++writes;
    SetTrack(cylinder, side, UpToTheIndex(revolution));
}
