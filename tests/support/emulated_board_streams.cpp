#include "emulated_board_streams.h"

#include <algorithm>
#include <limits>

namespace {

std::uint64_t Microseconds(std::uint64_t microseconds, std::uint32_t sampleFrequency) {
    return microseconds * sampleFrequency / 1'000'000;
}

constexpr std::uint64_t kForever = std::numeric_limits<std::uint64_t>::max();

// The flux under the head from a time on, turn after turn.
class TurningTrack {
public:
    TurningTrack(const std::vector<std::uint64_t>& transitions, std::uint64_t turnTicks,
                 std::uint64_t from)
        : transitions_(transitions), turn_(turnTicks), turnStart_(from / turnTicks * turnTicks) {
        next_ = std::size_t(
            std::upper_bound(transitions_.begin(), transitions_.end(), from - turnStart_) -
            transitions_.begin());
        if (next_ == transitions_.size()) {
            next_ = 0;
            turnStart_ += turn_;
        }
    }
    // The next transition's time; kForever on a blank track.
    std::uint64_t Next() const {
        return transitions_.empty() ? kForever : turnStart_ + transitions_[next_];
    }
    void Pass() {
        if (++next_ == transitions_.size()) {
            next_ = 0;
            turnStart_ += turn_;
        }
    }

private:
    const std::vector<std::uint64_t>& transitions_;
    std::uint64_t turn_;
    std::uint64_t turnStart_;
    std::size_t next_ = 0;
};

// Where a transition of a weak spot lands this turn: off by a swing drawn from its time, which
// differs from turn to turn (splitmix64 of it). A blank track's kForever stays put: swung, it
// could wrap round to a time near zero.
std::uint64_t Landed(std::uint64_t transition, std::uint64_t turnTicks, const WeakSpot* weak) {
    if (weak == nullptr || weak->swing == 0 || transition == kForever) {
        return transition;
    }
    const std::uint64_t phase = transition % turnTicks;
    if (phase < weak->from || phase >= weak->to) {
        return transition;
    }
    std::uint64_t z = transition + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    const std::uint64_t span = 2 * weak->swing + 1;
    return transition + z % span - weak->swing;
}

} // namespace

EmulatedRead StreamRead(const std::vector<std::uint64_t>* transitions, std::uint64_t turnTicks,
                        std::uint64_t start, const ReadFluxArguments& arguments,
                        std::uint32_t sampleFrequency, const WeakSpot* weak) {
    EmulatedRead read;
    const std::uint64_t noIndexAfter = start + Microseconds(2'000'000, sampleFrequency);
    std::uint64_t end = arguments.ticks > 0 ? start + arguments.ticks : kForever;
    const bool indexLimited = arguments.maxIndex > 0;
    const bool turning = transitions != nullptr;
    // The firmware gives up on an index-limited read that sees no index pulse within 2 s.
    const std::uint64_t firstIndex = turning ? (start / turnTicks + 1) * turnTicks : kForever;
    if (indexLimited && firstIndex > noIndexAfter && end > noIndexAfter) {
        read.stream = {kGwStreamEnd};
        read.progress = {{1, noIndexAfter}};
        read.end = noIndexAfter;
        read.status = GwAck::NoIndex;
        return read;
    }
    if (end == kForever)
        end = noIndexAfter; // no end asked for: the test's board ends it itself

    const std::uint64_t longGap = Microseconds(400, sampleFrequency);
    const std::uint64_t space = Microseconds(200, sampleFrequency);
    const std::uint64_t progressStep = Microseconds(1000, sampleFrequency);
    std::vector<std::uint8_t>& out = read.stream;
    std::uint64_t last = start; // the last transition, or space, sent
    std::uint64_t lastProgress = start;
    // Without flux for long the firmware sends a space, so no interval ever overflows.
    const auto spacesUntil = [&](std::uint64_t time) {
        while (time - last > longGap) {
            AppendOpcode(out, GwFluxOp::Space, std::uint32_t(space));
            last += space;
        }
    };
    const auto progressTo = [&](std::uint64_t time) {
        if (time - lastProgress >= progressStep) {
            read.progress.emplace_back(out.size(), time);
            lastProgress = time;
        }
    };

    static const std::vector<std::uint64_t> kNone;
    TurningTrack track(turning ? *transitions : kNone, turnTicks, start);
    std::uint64_t nextIndex = turning ? firstIndex : kForever;
    std::uint32_t indexes = 0;
    while (true) {
        const std::uint64_t transition = std::max(Landed(track.Next(), turnTicks, weak), last + 1);
        const std::uint64_t next = std::min({transition, nextIndex, end});
        if (next >= end)
            break;
        spacesUntil(next);
        if (next == nextIndex) {
            AppendOpcode(out, GwFluxOp::Index, std::uint32_t(nextIndex - last));
            if (++indexes == arguments.maxIndex)
                end = std::min(end, nextIndex + arguments.linger);
            nextIndex += turnTicks;
        } else {
            AppendInterval(out, std::uint32_t(transition - last));
            last = transition;
            track.Pass();
        }
        progressTo(next);
    }
    spacesUntil(end);
    out.push_back(kGwStreamEnd);
    read.progress.emplace_back(out.size(), end);
    read.end = end;
    return read;
}

EmulatedWrite DecodeWrite(std::span<const std::uint8_t> stream, std::uint32_t sampleFrequency) {
    const std::uint64_t shortest = Microseconds(800, sampleFrequency) / 1000; // 800 ns
    EmulatedWrite write;
    std::uint64_t at = 0;
    std::uint64_t pending = 0;
    std::size_t i = 0;
    while (i < stream.size() && stream[i] != kGwStreamEnd) {
        std::uint64_t interval = 0;
        const std::uint8_t first = stream[i];
        if (first <= kGwLongestOneByte) {
            interval = first;
            i += 1;
        } else if (first < kGwOpcodeByte) {
            if (i + 1 >= stream.size())
                break;
            interval = 250 + (first - 250) * 255u + (stream[i + 1] - 1u);
            i += 2;
        } else {
            if (stream.size() - i < 6) {
                write.valid = false;
                break;
            }
            const GwFluxOp op = GwFluxOp(stream[i + 1]);
            const std::uint32_t value = N28Value(&stream[i + 2]);
            i += 6;
            if (op == GwFluxOp::Space) {
                pending += value;
            } else if (op == GwFluxOp::Astable && value >= shortest) {
                for (; pending >= value; pending -= value)
                    write.transitions.push_back(at += value);
            } else {
                write.valid = false;
                break;
            }
            continue;
        }
        pending += interval;
        if (pending < shortest)
            continue;
        write.transitions.push_back(at += pending);
        pending = 0;
    }
    // The write gate goes off as the last interval is loaded: just after the transition before it.
    if (!write.transitions.empty())
        write.transitions.pop_back();
    write.length = write.transitions.empty() ? 0 : write.transitions.back() + 1;
    return write;
}
