// Texts from outside in the programs' messages: paths, a line of a list of unreadable sectors,
// arguments and variables holding escape sequences and newlines reach the console only as
// harmless text, each message on its one line, and a Cyrillic name stays readable.
#include "whole_program_test.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// What a terminal could act on: control bytes other than the newline that ends each line,
// DEL, and the C1 controls written as UTF-8.
bool HasControls(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F)
            return true;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

std::size_t LinesIn(const std::string& text) {
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

enum class Setup {
    None,
    GoodStandIn,
    // A worn disk read once into image.trd, its list then given a line of escape sequences.
    ListWithEscapes,
};

struct OutsideCase {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;             // "@" starts a name in the scratch folder
    std::map<std::string, std::string> environment; // the same for values
    Setup setup;
    int exitCode;
    const char* shown; // how the outside text reads in the message, in the scratch folder's terms
    bool onErrors;     // on stderr (one line there), else in the output
};

std::string InFolder(const ScratchFolder& folder, const std::string& text) {
    return text.starts_with('@') ? folder.Path(text.substr(1)) : text;
}

const std::string kEscapes = "\x1b]0;owned\x07\x1b[2J";

class OutsideText : public WholeProgramTable<OutsideCase> {};

TEST_P(OutsideText, ReachesTheConsoleHarmlessAndOnOneLine) {
    const OutsideCase& c = GetParam();
    const TestDisk worn{.crcErrors = {{2, 0, 7}}};
    if (c.setup != Setup::None)
        MakeDisk(c.setup == Setup::ListWithEscapes ? worn : TestDisk{},
                 TestImage(kDefaultGeometry, 141));
    std::map<std::string, std::string> environment;
    for (const auto& [name, value] : c.environment)
        environment[name] = InFolder(folder, value);
    if (c.setup == Setup::ListWithEscapes) {
        ASSERT_EQ(
            RunProgram(kPullimg, {"A", "0", "0", folder.Path("image.trd")}, environment).exitCode,
            4);
        std::ofstream(folder.Path("image.trd.unread"), std::ios::app) << "7 5" << kEscapes << "\n";
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(InFolder(folder, argument));

    const ProgramResult run = RunProgram(c.program, arguments, environment);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_FALSE(HasControls(run.out)) << run.out;
    EXPECT_FALSE(HasControls(run.err)) << run.err;
    const std::string& where = c.onErrors ? run.err : run.out;
    EXPECT_NE(where.find(InFolder(folder, c.shown)), std::string::npos) << where;
    if (c.onErrors) {
        EXPECT_EQ(LinesIn(run.err), 1u) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutsideText,
    testing::Values(
        OutsideCase{"PullIntoAFolderNamedWithEscapes", kPullimg,
                    {"A", "0", "0", "@no\x1b]0;owned\x07\nfolder/x.trd"},
                    {{"TRDOS_DRIVE_A", "@disk.dsk"}}, Setup::GoodStandIn, 3,
                    "@no?]0;owned??folder»", true},
        OutsideCase{"PushOfAnImageNamedWithEscapes", kPushimg,
                    {"A", "0", "0", "@\x1b[2J\x1b[H\r\ngame.trd"},
                    {{"TRDOS_DRIVE_A", "@disk.dsk"}}, Setup::GoodStandIn, 3,
                    "@?[2J?[H??game.trd» не найден.", true},
        OutsideCase{"StandInNamedWithEscapes", kPullimg, {"A", "0", "0", "@x.trd"},
                    {{"TRDOS_DRIVE_A", "@\x1b[31mdisk\n\xC2\x9B" "2J.dsk"}}, Setup::None, 2,
                    "@?[31mdisk??2J.dsk» не найден", true},
        OutsideCase{"DriveArgumentWithEscapes", kPullimg, {"\x1b[2J", "0", "0", "@x.trd"}, {},
                    Setup::None, 1, "дисковод «?[2J» не годится", true},
        OutsideCase{"PlatformVariableWithEscapes", kPullimg, {"A", "0", "0", "@x.trd"},
                    {{"TRDOS_DRIVE_A", "@disk.dsk"}, {"QT_QPA_PLATFORM", "x\x1b]0;t\x07"}},
                    Setup::GoodStandIn, 0, "QT_QPA_PLATFORM=x?]0;t?:", true},
        OutsideCase{"LineOfTheUnreadListWithEscapes", kPullimg, {"A", "0", "0", "@image.trd"},
                    {{"TRDOS_DRIVE_A", "@disk.dsk"}}, Setup::ListWithEscapes, 4,
                    "(«7 5?]0;owned??[2J»)", false},
        OutsideCase{"CyrillicNameStaysReadable", kPushimg, {"A", "0", "0", "@Игры/Диск 1.trd"},
                    {{"TRDOS_DRIVE_A", "@disk.dsk"}}, Setup::GoodStandIn, 3,
                    "@Игры/Диск 1.trd» не найден.", true}),
    RowName());

} // namespace
