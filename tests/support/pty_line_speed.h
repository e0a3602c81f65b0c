#pragma once

#include <cstdint>

// The line speed the program on a pseudo-terminal set, read on the master side; 0 when it can't
// be read. Any speed, not only those with a B… constant.
std::uint32_t SlaveLineSpeed(int master);
