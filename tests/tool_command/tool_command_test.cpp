// One table for both sides of the command line: the front end composes it from its selectors,
// the companions parse it back into the copy the user chose.
#include "companion_arguments.h"
#include "named_rows.h"
#include "tool_launch.h"

#include <gtest/gtest.h>

namespace {

struct CommandCase {
    const char* name;
    // What the user chose in the window: item indexes of the three selectors, and the image.
    int driveItem;
    int headItem;
    int rateItem;
    std::string image;
    // What the companion makes of it.
    DriveLetter drive;
    HeadConvention head;
    DataRate rate;
};

class ToolCommand : public testing::TestWithParam<Named<CommandCase>> {};

TEST_P(ToolCommand, ComposedByTheFrontEndParsedByTheCompanion) {
    const CommandCase& c = GetParam();
    TransferSettings settings;
    settings.SelectDrive(c.driveItem);
    settings.SelectHead(c.headItem);
    settings.SelectRate(c.rateItem);
    settings.SetImagePath(c.image);

    const std::vector<std::string> composed = ToolArguments(settings);
    const std::vector<std::string_view> arguments(composed.begin(), composed.end());
    const ParsedArguments parsed = ParseArguments(arguments);

    ASSERT_EQ(parsed.action, ParsedArguments::Action::Copy) << parsed.error;
    EXPECT_EQ(parsed.request.drive, c.drive);
    EXPECT_EQ(parsed.request.head, c.head);
    EXPECT_EQ(parsed.request.rate, c.rate);
    EXPECT_EQ(parsed.request.image, c.image);
}

using enum DriveLetter;
using enum HeadConvention;
using enum DataRate;
INSTANTIATE_TEST_SUITE_P(
    Table, ToolCommand,
    testing::Values(
        CommandCase{"StartValues", 0, 0, 2, "newdisk.trd", A, TrDos, Kbps500},
        CommandCase{"DriveBHead1At250", 1, 1, 0, "/d/g.trd", B, Pc, Kbps250},
        CommandCase{"Rate1Is300", 0, 0, 1, "x.trd", A, TrDos, Kbps300},
        CommandCase{"PathWithBlanksStaysOneArgument", 0, 1, 0, "/my disks/a b.trd", A, Pc,
                    Kbps250}),
    RowName());

TEST(ToolCommand, BothSidesNameTheSamePrograms) {
    for (ToolKind tool : {ToolKind::Read, ToolKind::Write}) {
        const std::string line = ComposeToolCommand(TransferSettings{}, tool);
        EXPECT_EQ(line.substr(0, line.find(' ')), ToolProgramName(tool));
        EXPECT_NE(UsageText(tool).find(ToolProgramName(tool)), std::string::npos);
    }
    EXPECT_EQ(ToolProgramName(ToolKind::Read), "pullimg.exe");
    EXPECT_EQ(ToolProgramName(ToolKind::Write), "pushimg.exe");
}

TEST(ToolCommand, ACodeTheFrontEndNeverWritesIsRefused) {
    TransferSettings settings;
    settings.SelectRate(3);
    const std::vector<std::string> composed = ToolArguments(settings);
    const std::vector<std::string_view> arguments(composed.begin(), composed.end());
    EXPECT_EQ(ParseArguments(arguments).action, ParsedArguments::Action::UsageError);
}

} // namespace
