#include "scp_track_writer.h"

#include "revolutions.h"
#include "scp_image.h"
#include "scp_layout.h"

#include <algorithm>
#include <limits>

namespace {

class WordWriter {
public:
    explicit WordWriter(ScpTrackWords& track) : track_(track) {}

    void Transition(std::uint64_t at) {
        std::uint64_t interval = at > written_ ? at - written_ : 1;
        if (interval % kScpCarry == 0)
            ++interval;
        written_ += interval;
        for (; interval >= kScpCarry; interval -= kScpCarry)
            Word(0);
        Word(std::uint16_t(interval));
    }

    // The carries of an interval that runs past the index go in the revolution where their time
    // passes, so a revolution without a transition still holds words.
    bool EndRevolution(std::uint64_t index) {
        if (index - lastIndex_ > std::numeric_limits<std::uint32_t>::max())
            return false;
        for (; index >= written_ + kScpCarry; written_ += kScpCarry)
            Word(0);
        track_.indexTicks.push_back(std::uint32_t(index - lastIndex_));
        track_.wordCounts.push_back(words_);
        lastIndex_ = index;
        words_ = 0;
        return true;
    }

private:
    void Word(std::uint16_t word) {
        track_.words.push_back(std::uint8_t(word >> 8));
        track_.words.push_back(std::uint8_t(word));
        ++words_;
    }

    ScpTrackWords& track_;
    std::uint64_t written_ = 0;
    std::uint64_t lastIndex_ = 0;
    std::uint32_t words_ = 0;
};

} // namespace

// Revolution r holds the transitions after its index up to and including the next one; the
// first also one right at its index.
std::optional<ScpTrackWords> ScpWordsOf(const TrackFlux& flux, std::size_t revolutions) {
    if (flux.indexes.size() < 2 || flux.ticksPerSecond == 0 || revolutions == 0)
        return std::nullopt;
    const std::size_t lastIndex = std::min(flux.indexes.size() - 1, revolutions);
    const std::uint64_t start = flux.indexes.front();
    const auto converted = [&](std::uint64_t at) {
        return Rescaled(at - start, flux.ticksPerSecond, kScpTicksPerSecond);
    };
    ScpTrackWords track;
    WordWriter writer(track);
    std::size_t next = 1;
    std::uint64_t at = 0;
    for (std::uint32_t interval : flux.intervals) {
        at += interval;
        if (at < start)
            continue;
        for (; next <= lastIndex && at > flux.indexes[next]; ++next)
            if (!writer.EndRevolution(converted(flux.indexes[next])))
                return std::nullopt;
        if (next > lastIndex)
            break;
        writer.Transition(converted(at));
    }
    for (; next <= lastIndex; ++next)
        if (!writer.EndRevolution(converted(flux.indexes[next])))
            return std::nullopt;
    return track;
}
