// Texts from outside (paths, lines of files, variables) as messages show them: nothing that
// reaches a terminal can act on it or split the message, and a UTF-8 name stays readable.
#include "named_rows.h"
#include "quoted.h"
#include "shown_outside_text.h"

#include <gtest/gtest.h>

namespace {

struct ShownCase {
    const char* name;
    std::string outside;
    std::string shown;
};

class ShownOutside : public testing::TestWithParam<Named<ShownCase>> {};

TEST_P(ShownOutside, ShowsOnlyWhatCanDoNoHarm) {
    EXPECT_EQ(ShownOutsideText(GetParam().outside), GetParam().shown);
}

TEST_P(ShownOutside, QuotedShowsTheSame) {
    EXPECT_EQ(Quoted(GetParam().outside), "«" + GetParam().shown + "»");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShownOutside,
    testing::Values(
        ShownCase{"PlainPath", "/home/user/game.trd", "/home/user/game.trd"},
        ShownCase{"CyrillicName", "/диски/Игра 1.trd", "/диски/Игра 1.trd"},
        ShownCase{"FourByteCharacter", "\xF0\x9F\x92\xBE.trd", "\xF0\x9F\x92\xBE.trd"},
        ShownCase{"TitleSequence", "\x1b]0;owned\x07game.trd", "?]0;owned?game.trd"},
        ShownCase{"ClearScreen", "\x1b[2J\x1b[H", "?[2J?[H"},
        ShownCase{"NewlineAndCarriageReturn", "a\nОшибка: b\r", "a?Ошибка: b?"},
        ShownCase{"TabNulAndDelete", std::string("a\tb\0c\x7F", 6), "a?b?c?"},
        // The one-byte control sequence introducer, as UTF-8 and as a lone Latin-1 byte.
        ShownCase{"C1ControlAsUtf8",
                  "\xC2\x9B"
                  "2J",
                  "?2J"},
        ShownCase{"C1ControlAsByte",
                  "\x9B"
                  "2J",
                  "?2J"},
        ShownCase{"Latin1Letters", "caf\xE9.trd", "caf?.trd"},
        ShownCase{"OverlongSlash",
                  "\xC0\xAF"
                  "etc",
                  "??etc"},
        ShownCase{"Surrogate", "\xED\xA0\x80", "???"},
        ShownCase{"PastTheLastCharacter", "\xF4\x90\x80\x80", "????"},
        ShownCase{"CutShortAtTheEnd", "abc\xD0", "abc?"},
        ShownCase{"CutShortBeforeALetter", "\xE2\x82Ж", "??Ж"},
        // What turns the text around or breaks its line, though printable by its bytes.
        ShownCase{"RightToLeftOverride", "evil\xE2\x80\xAEgpj.trd", "evil?gpj.trd"},
        ShownCase{"LineSeparator",
                  "a\xE2\x80\xA8"
                  "b",
                  "a?b"},
        ShownCase{"Isolate", "\xE2\x81\xA6x\xE2\x81\xA9", "?x?"}),
    RowName());

} // namespace
