#pragma once

#include "trdos_geometry.h"

#include <array>
#include <cstdint>

// O_DIRECT transfers go straight between the disk and this memory, which must be aligned to
// the device's 512-byte blocks. Holds one track.
struct alignas(512) DirectBuffer {
    std::array<std::uint8_t, kTrackSize> bytes{};
};
