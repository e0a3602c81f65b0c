#include "shown_outside_text.h"

#include <cstdint>
#include <optional>

namespace {

bool IsPrintableAscii(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte no sequence starts with.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The code point of the well-formed sequence at the start of `text`, or none: overlong forms,
// surrogates and values past U+10FFFF are not characters.
std::optional<std::uint32_t> DecodedAt(std::string_view text, std::size_t length) {
    if (length == 0 || text.size() < length)
        return std::nullopt;
    std::uint32_t point = std::uint8_t(text[0]) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = std::uint8_t(text[i]);
        if ((byte & 0xC0) != 0x80)
            return std::nullopt;
        point = (point << 6) | (byte & 0x3F);
    }
    constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kShortest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return std::nullopt;
    return point;
}

bool MisleadsOrBreaksLines(std::uint32_t point) {
    return point <= 0x9F                            // C1 controls
           || point == 0x061C                       // Arabic letter mark
           || point == 0x200E || point == 0x200F    // left-to-right, right-to-left marks
           || (point >= 0x2028 && point <= 0x202E)  // line, paragraph; embeddings, overrides
           || (point >= 0x2066 && point <= 0x2069); // isolates
}

} // namespace

std::string ShownOutsideText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            shown += IsPrintableAscii(byte) ? char(byte) : '?';
            ++at;
            continue;
        }
        const std::size_t length = SequenceLength(byte);
        const auto point = DecodedAt(text.substr(at), length);
        if (!point) {
            shown += '?'; // this byte alone: the next one may start a good sequence
            ++at;
            continue;
        }
        if (MisleadsOrBreaksLines(*point))
            shown += '?';
        else
            shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}
