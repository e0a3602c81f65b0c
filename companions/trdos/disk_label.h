#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The disk label at 0xF5..0xFC of the disk-info sector: 8 bytes, blank-padded.
using DiskLabel = std::array<std::uint8_t, 8>;

// The label as the user reads it (see ShownText).
std::string LabelText(const DiskLabel& label);

// A label for a disk made from a file: the file's name without folder and extension, cut to 8
// characters, blank-padded. Characters outside printable ASCII (a UTF-8 sequence counts as one)
// become '_', as TR-DOS could not show them.
DiskLabel LabelFromFileName(std::string_view path);
