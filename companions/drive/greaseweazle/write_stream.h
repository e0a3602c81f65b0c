#pragma once

#include "track_flux.h"

#include <cstdint>
#include <vector>

// The WRITE_FLUX stream of one revolution, from the index: its intervals at the board's sample
// clock (rescaled without drift when the flux was measured at another), its end byte included.
// A gap over 150 µs is written as a stretch of fast flux, as the board's own host tool writes
// one: a drive's amplifier fed no flux that long makes noise of its own. A last sacrificial
// 100 µs interval follows, since the board stops writing the moment it loads the last one.
std::vector<std::uint8_t> EncodeWriteStream(const TrackFlux& revolution,
                                            std::uint32_t sampleFrequency);
