#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes of a file; none when it is not a regular file.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Writes over an existing file in place, then cuts it to the bytes' size: for a loop that
// rewrites one file thousands of times, where truncating it first would make some filesystems
// (ext4) write each version out to the disk before the next.
void OverwriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The first `size` bytes, or the bytes with zeros after them up to `size`: a file cut short or
// run on.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size);
