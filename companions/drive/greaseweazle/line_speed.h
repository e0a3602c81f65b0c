#pragma once

#include <cstdint>

// Sets the line speed of the serial device `fd` to any number of baud, as the board's comms
// reset needs 10000, which no B… constant of termios names. Returns 0 or the errno value.
int SetLineSpeed(int fd, std::uint32_t baud);
