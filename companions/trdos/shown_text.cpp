/*
 * Shows TR-DOS name bytes as text: bytes outside 0x20..0x7E become '?', and trailing blanks are
 * cut.
 */
#include "shown_text.h"

bool IsPrintableTrDosByte(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

char ShownCharacter(std::uint8_t byte) {
    return IsPrintableTrDosByte(byte) ? char(byte) : '?';
}

std::string ShownText(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t byte : bytes)
        text += ShownCharacter(byte);
    // For all blanks, npos + 1 wraps to 0 and the text empties.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}
