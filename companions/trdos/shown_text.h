#pragma once

#include <cstdint>
#include <span>
#include <string>

// TR-DOS names and labels are bytes of the Spectrum character set; printable ASCII shows as
// itself, everything else (control codes, 0x7F, tokens and graphics from 0x80 on) as '?'.
bool IsPrintableTrDosByte(std::uint8_t byte);
char ShownCharacter(std::uint8_t byte);

// The bytes as shown, with the blanks TR-DOS pads names and labels with dropped at the end.
std::string ShownText(std::span<const std::uint8_t> bytes);
