#pragma once

#include <cstdint>
#include <span>
#include <sys/types.h>

// Writes all of `bytes` at `offset` of the file, in as many writes as it takes (signals
// retried); 0 or the errno value of what failed.
int WriteWholeAt(int fd, off_t offset, std::span<const std::uint8_t> bytes);
