#pragma once

#include <cstdint>
#include <span>
#include <sys/types.h>

// Fills `into` from the start of the file, in as many reads as it takes (signals retried),
// stopping early only where the file ends. The byte count, or -1 with errno set.
ssize_t ReadFromStart(int fd, std::span<std::uint8_t> into);
