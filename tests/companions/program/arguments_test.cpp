/*
 * Table-driven checks of ParseArguments, plus a check of each tool's usage text. Each row gives
 * the command-line words and the action expected from them. It may also give the copy request they
 * should produce, or a fragment the usage error must contain. The usage test makes sure the text
 * for both tools names the program, the drive variable and exit codes 0 to 5.
 */
#include "companion_arguments.h"
#include "named_rows.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct ArgumentsCase {
    const char* name;
    std::vector<std::string_view> arguments;
    ParsedArguments::Action action;
    std::optional<CopyRequest> copy; // expected when action is Copy
    const char* errorPart;           // expected in the message of a usage error
};

class ArgumentParsing : public testing::TestWithParam<Named<ArgumentsCase>> {};

TEST_P(ArgumentParsing, GivesDriveConventionRateOrTheReason) {
    const ArgumentsCase& c = GetParam();
    const ParsedArguments parsed = ParseArguments(c.arguments);
    // ASSERT here ends the row as soon as the action is wrong, before any request or message is
    // compared. The parser's error text is printed so the failure shows why.
    ASSERT_EQ(parsed.action, c.action) << parsed.error;
    // Only rows that expect a copy compare the request, field by field: drive, head convention,
    // data rate and image path.
    if (c.copy) {
        EXPECT_EQ(parsed.request.drive, c.copy->drive);
        EXPECT_EQ(parsed.request.head, c.copy->head);
        EXPECT_EQ(parsed.request.rate, c.copy->rate);
        EXPECT_EQ(parsed.request.image, c.copy->image);
    }
    // A null errorPart skips the message check. Otherwise the fragment only has to appear
    // somewhere in the error, so the wording around it can change without breaking the row.
    if (c.errorPart != nullptr) {
        EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos) << parsed.error;
    }
}

using Action = ParsedArguments::Action;
using enum DriveLetter;

// Head word 0 gives the TrDos convention and 1 gives Pc. Rate digits map 0 to 250, 1 to 300 and 2
// to 500 kbit/s. Drive letters are taken in either case. Errors quote the rejected word in «», so
// an empty head shows as «». A wrong word count is reported as "дано N". Help counts only when it
// is the sole word; among four words it is a usage error.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentParsing,
    testing::Values(
        ArgumentsCase{"UpperA_Head0_Rate0", {"A", "0", "0", "x.trd"}, Action::Copy,
                      CopyRequest{A, HeadConvention::TrDos, DataRate::Kbps250, "x.trd"},
                      nullptr},
        ArgumentsCase{"LowerB_Head1_Rate1", {"b", "1", "1", "/t/a b.trd"}, Action::Copy,
                      CopyRequest{B, HeadConvention::Pc, DataRate::Kbps300, "/t/a b.trd"},
                      nullptr},
        ArgumentsCase{"Rate2Is500NotDcrOrder", {"a", "0", "2", "x"}, Action::Copy,
                      CopyRequest{A, HeadConvention::TrDos, DataRate::Kbps500, "x"}, nullptr},
        ArgumentsCase{"Help", {"--help"}, Action::Help, std::nullopt, nullptr},
        ArgumentsCase{"ShortHelp", {"-h"}, Action::Help, std::nullopt, nullptr},
        ArgumentsCase{"None", {}, Action::UsageError, std::nullopt, "дано 0"},
        ArgumentsCase{"Three", {"A", "0", "0"}, Action::UsageError, std::nullopt, "дано 3"},
        ArgumentsCase{"Five", {"A", "0", "0", "x", "y"}, Action::UsageError, std::nullopt,
                      "дано 5"},
        ArgumentsCase{"HelpAmongFour", {"--help", "0", "0", "x"}, Action::UsageError,
                      std::nullopt, "«--help»"},
        ArgumentsCase{"DriveC", {"C", "0", "0", "x"}, Action::UsageError, std::nullopt,
                      "дисковод «C»"},
        ArgumentsCase{"DriveAB", {"AB", "0", "0", "x"}, Action::UsageError, std::nullopt,
                      "дисковод «AB»"},
        ArgumentsCase{"Head2", {"A", "2", "0", "x"}, Action::UsageError, std::nullopt,
                      "головка «2»"},
        ArgumentsCase{"HeadEmpty", {"A", "", "0", "x"}, Action::UsageError, std::nullopt,
                      "головка «»"},
        ArgumentsCase{"Rate3", {"A", "0", "3", "x"}, Action::UsageError, std::nullopt,
                      "скорость «3»"},
        ArgumentsCase{"Rate00", {"A", "0", "00", "x"}, Action::UsageError, std::nullopt,
                      "скорость «00»"},
        ArgumentsCase{"RateMinus", {"A", "0", "-1", "x"}, Action::UsageError, std::nullopt,
                      "скорость «-1»"},
        ArgumentsCase{"EmptyImage", {"A", "0", "0", ""}, Action::UsageError, std::nullopt,
                      "пуст"}),
    RowName());

// Each exit code is searched with two spaces on each side, as a column of a table. A bare digit
// elsewhere in the text therefore does not satisfy the check.
TEST(UsageText, NamesEveryExitCodeAndTheStandInVariables) {
    for (ToolKind tool : {ToolKind::Read, ToolKind::Write}) {
        const std::string text = UsageText(tool);
        EXPECT_NE(text.find(ToolProgramName(tool)), std::string::npos);
        EXPECT_NE(text.find("TRDOS_DRIVE_A"), std::string::npos);
        for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  "}) {
            EXPECT_NE(text.find(code), std::string::npos) << code;
        }
    }
}

} // namespace
