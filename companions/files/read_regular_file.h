#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The whole of a regular file of at most `largest` bytes, read without waiting on a FIFO;
// none (errno says why, EFBIG for a larger file, EINVAL for what is no regular file) when it
// can't be had.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path,
                                                         std::size_t largest);
