#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a file; none when it is not a regular file.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
