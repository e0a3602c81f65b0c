#include "demo_files.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Spectrum BASIC keywords are single bytes.
constexpr std::uint8_t kPrint = 0xF5;
constexpr std::uint8_t kBorder = 0xE7;
constexpr std::uint8_t kPaper = 0xDA;
constexpr std::uint8_t kInk = 0xD9;
constexpr std::uint8_t kCls = 0xFB;
constexpr std::uint8_t kGoTo = 0xEC;
constexpr std::uint8_t kEndOfLine = 0x0D;

// TR-DOS keeps a program's autostart line after it: 0x80 0xAA and the line; 32768 says none.
constexpr int kNoAutostart = 0x8000;

void Append(Bytes& bytes, std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

// A number in a BASIC line: its digits, then 0x0E and its five-byte integer form.
void AppendNumber(Bytes& bytes, int value) {
    Append(bytes, std::to_string(value));
    bytes.insert(bytes.end(), {0x0E, 0x00, 0x00, std::uint8_t(value), std::uint8_t(value >> 8), 0x00});
}

// A line: its number (big-endian), the length of the rest (little-endian), the rest.
void AppendLine(Bytes& program, int number, const Bytes& body) {
    const std::size_t length = body.size() + 1;
    program.insert(program.end(), {std::uint8_t(number >> 8), std::uint8_t(number),
                                   std::uint8_t(length), std::uint8_t(length >> 8)});
    program.insert(program.end(), body.begin(), body.end());
    program.push_back(kEndOfLine);
}

Bytes Statement(std::uint8_t keyword, int number) {
    Bytes body{keyword};
    AppendNumber(body, number);
    return body;
}

Bytes PrintText(std::string_view text) {
    Bytes body{kPrint, '"'};
    Append(body, text);
    body.push_back('"');
    return body;
}

Bytes Joined(std::initializer_list<Bytes> statements) {
    Bytes body;
    for (const Bytes& statement : statements) {
        if (!body.empty())
            body.push_back(':');
        body.insert(body.end(), statement.begin(), statement.end());
    }
    return body;
}

CatalogueEntry Header(std::string_view name, char type, int param1, int param2) {
    CatalogueEntry header;
    header.name.fill(' ');
    std::copy(name.begin(), name.end(), header.name.begin());
    header.type = std::uint8_t(type);
    header.param1 = std::uint16_t(param1);
    header.param2 = std::uint16_t(param2);
    return header;
}

// The file's sectors: its bytes, then zeros up to the end of the last sector.
SclFile File(CatalogueEntry header, Bytes contents) {
    header.sectors = std::uint8_t((contents.size() + kSectorSize - 1) / kSectorSize);
    contents.resize(std::size_t(header.sectors) * kSectorSize, 0);
    return {header, std::move(contents)};
}

SclFile Basic(std::string_view name, const Bytes& program, int autostart) {
    Bytes contents = program;
    contents.insert(contents.end(), {0x80, 0xAA, std::uint8_t(autostart), std::uint8_t(autostart >> 8)});
    const int length = int(program.size()); // no variables saved
    return File(Header(name, 'B', length, length), std::move(contents));
}

SclFile HelloProgram() {
    Bytes program;
    AppendLine(program, 10,
               Joined({Statement(kBorder, 1), Statement(kPaper, 7), Statement(kInk, 0), {kCls}}));
    AppendLine(program, 20, PrintText("Korvid Sablemint demo disk"));
    AppendLine(program, 30, PrintText("screen.C has an unreadable sector"));
    return Basic("hello", program, 10);
}

SclFile MenuProgram() {
    Bytes program;
    AppendLine(program, 10, PrintText("1 - hello, 2 - screen"));
    AppendLine(program, 20, Statement(kGoTo, 10));
    return Basic("menu", program, kNoAutostart);
}

// A loading screen: 6144 bytes of bitmap in stripes, 768 of attributes.
SclFile Screen() {
    Bytes screen(6912);
    for (std::size_t i = 0; i < 6144; ++i)
        screen[i] = (i / 32) % 8 < 4 ? 0xAA : 0x55;
    for (std::size_t i = 6144; i < screen.size(); ++i)
        screen[i] = std::uint8_t(((i - 6144) / 32 % 8) << 3 | 0x07);
    const int length = int(screen.size());
    return File(Header("screen", 'C', 16384, length), std::move(screen));
}

// LD A,2 / OUT (254),A / RET: a red border.
SclFile Loader() {
    Bytes code{0x3E, 0x02, 0xD3, 0xFE, 0xC9};
    const int length = int(code.size());
    return File(Header("border", 'C', 32768, length), std::move(code));
}

// DIM s(5) with the numbers 10, 20, ..., 50: one dimension, its size, five-byte integers.
SclFile Scores() {
    Bytes array{0x01, 0x05, 0x00};
    for (int value = 10; value <= 50; value += 10)
        array.insert(array.end(), {0x00, 0x00, std::uint8_t(value), 0x00, 0x00});
    const int length = int(array.size());
    return File(Header("scores", 'D', 0, length), std::move(array));
}

SclFile Notes() {
    Bytes text;
    Append(text, "Korvid Sablemint demo disk.\rThe 5th sector of screen.C is unreadable on "
                 "purpose: the pull shows what it cost.\r");
    const int length = int(text.size());
    return File(Header("notes", '#', 0, length), std::move(text));
}

} // namespace

SclImage DemoFiles() {
    return {{HelloProgram(), MenuProgram(), Screen(), Loader(), Scores(), Notes()}};
}
