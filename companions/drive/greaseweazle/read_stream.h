#pragma once

#include "track_flux.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

// Why a board's flux stream can't be read, in Russian, to go into a sentence.
struct FluxStreamProblem {
    std::string reason;
};

// The flux of a READ_FLUX stream, its end byte included, at the board's sample clock: the
// intervals between transitions, each index pulse where it fell, the spaces added to the
// interval they precede (or, at the end, to the time after the last transition). A stream
// cut short, going on past its end byte, or holding what no read stream holds is a problem.
std::variant<TrackFlux, FluxStreamProblem> DecodeReadStream(std::span<const std::uint8_t> stream,
                                                            std::uint32_t ticksPerSecond);
