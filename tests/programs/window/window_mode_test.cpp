// The companions started the way the front end starts them: no terminal, a display at hand.
// They then report in a progress window (here offscreen) instead of the console, and keep
// their exit codes; TRDOS_CLOSE_WHEN_DONE=1 lets the window close itself.
#include "child_program.h"
#include "companion_paths.h"
#include "file_bytes.h"
#include "whole_program_test.h"

#include <cctype>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::map<std::string, std::string> WindowEnvironment(const std::string& disk) {
    return {{"QT_QPA_PLATFORM", "offscreen"},
            {"TRDOS_CLOSE_WHEN_DONE", "1"},
            {"TRDOS_DRIVE_A", disk}};
}

using WindowMode = WholeProgramTest;

} // namespace

TEST_F(WindowMode, PullCopiesTheDiskWithoutConsoleOutput) {
    const auto disk = TestImage(kDefaultGeometry, 71);
    MakeDisk({}, disk);
    const ProgramResult run = RunProgram(kPullimg, {"A", "0", "0", folder.Path("copy.trd")},
                                         WindowEnvironment(folder.Path("disk.dsk")));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("copy.trd")), disk);
    EXPECT_EQ(run.out.find("Дорожка"), std::string::npos) << "progress went to the console";
}

TEST_F(WindowMode, PushWritesTheImage) {
    const auto image = TestImage(kDefaultGeometry, 72);
    WriteFileBytes(folder.Path("in.trd"), image);
    MakeDisk({}, TestImage(kDefaultGeometry, 73));
    const ProgramResult push = RunProgram(kPushimg, {"A", "0", "0", folder.Path("in.trd")},
                                          WindowEnvironment(folder.Path("disk.dsk")));
    ASSERT_EQ(push.exitCode, 0) << push.err;
    const ProgramResult pull = RunProgram(kPullimg, {"A", "0", "0", folder.Path("back.trd")},
                                          WindowEnvironment(folder.Path("disk.dsk")));
    EXPECT_EQ(pull.exitCode, 0) << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), image);
}

// A display that can't be reached must not cost the copy: it goes to the console instead.
TEST_F(WindowMode, UnreachableDisplayFallsBackToTheConsole) {
    const auto disk = TestImage(kDefaultGeometry, 76);
    MakeDisk({}, disk);
    const ProgramResult run = RunProgram(kPullimg, {"A", "0", "0", folder.Path("copy.trd")},
                                         DriveA({{"DISPLAY", ":97.0"}}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("copy.trd")), disk);
    EXPECT_NE(run.out.find("Дорожка 159"), std::string::npos) << run.out;
}

// Whatever QT_QPA_PLATFORM says, a platform that can't show a window here must not cost the
// copy (Qt ends the program when it can't start its platform).
class PlatformWithoutDisplay : public WholeProgramTest,
                               public testing::WithParamInterface<const char*> {};

TEST_P(PlatformWithoutDisplay, SendsTheRunToTheConsole) {
    const auto disk = TestImage(kDefaultGeometry, 77);
    MakeDisk({}, disk);
    const ProgramResult run =
        RunProgram(kPullimg, {"A", "0", "0", folder.Path("copy.trd")},
                   DriveA({{"QT_QPA_PLATFORM", GetParam()}}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("copy.trd")), disk);
    EXPECT_NE(run.out.find("Дорожка 159"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformWithoutDisplay,
                         testing::Values("xcb", "wayland", "eglfs", "linuxfb", "vnc", "xcbb",
                                         "eglfs;xcb"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

struct WindowFailureCase {
    const char* name;
    const char* program;
    std::vector<std::string> arguments; // "@" stands for the scratch folder
    int exitCode;
};

class WindowModeFailure : public WholeProgramTable<WindowFailureCase> {};

TEST_P(WindowModeFailure, KeepsItsExitCode) {
    const auto& c = GetParam();
    std::vector<std::string> arguments;
    for (const auto& argument : c.arguments)
        arguments.push_back(argument[0] == '@' ? folder.Path(argument.substr(1)) : argument);
    const ProgramResult run = RunProgram(c.program, arguments,
                                         WindowEnvironment(folder.Path("no-such-disk.dsk")));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowModeFailure,
    testing::Values(WindowFailureCase{"NoDisk", kPullimg, {"A", "0", "0", "@x.trd"}, 2},
                    WindowFailureCase{"EmptyImagePath", kPullimg, {"A", "0", "0", ""}, 1},
                    WindowFailureCase{"MissingImage", kPushimg, {"A", "0", "0", "@none.trd"}, 3}),
    RowName());

TEST_F(WindowMode, SigtermStopsThePullClosesTheWindowAndKeepsTheOlderImage) {
    MakeDisk({}, TestImage(kDefaultGeometry, 74));
    const auto older = TestImage(kDefaultGeometry, 75);
    WriteFileBytes(folder.Path("image.trd"), older);
    auto environment = WindowEnvironment(folder.Path("disk.dsk"));
    environment["TRDOS_STANDIN_TRACK_DELAY_MS"] = "40";
    environment.erase("TRDOS_CLOSE_WHEN_DONE"); // the signal alone must close the window
    ChildProgram pull(kPullimg, {"A", "0", "0", folder.Path("image.trd")}, environment);
    // The window shows nothing on stdout; wait until the copy has its new image open, a file
    // without a name in the folder.
    const auto writingImage = [&] {
        for (const std::string& file : pull.OpenFiles())
            if (file.rfind(folder.Path("#"), 0) == 0)
                return true;
        return false;
    };
    for (int i = 0; i < 300 && !writingImage(); ++i)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(writingImage());
    pull.Signal(SIGTERM);
    const ProgramResult run = pull.Wait();
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("image.trd")), older);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "image.trd"}));
}

// Quick clicks start one program after another on one drive: those refused because the drive
// is busy have done nothing, so their windows close by themselves after a countdown. A window
// with anything else to say waits for Close.
TEST_F(WindowMode, ARefusalForABusyDriveClosesItsWindowByItself) {
    const auto disk = TestImage(kDefaultGeometry, 78);
    MakeDisk({}, disk);
    ChildProgram first(kPullimg, {"A", "0", "0", folder.Path("first.trd")},
                       DriveA({{"TRDOS_STANDIN_TRACK_DELAY_MS", "40"}}));
    ASSERT_TRUE(first.WaitForOutput("Дорожка 1 ", 30s));

    auto environment = WindowEnvironment(folder.Path("disk.dsk"));
    environment.erase("TRDOS_CLOSE_WHEN_DONE");
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult refused =
        RunProgram(kPullimg, {"A", "0", "0", folder.Path("second.trd")}, environment);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_GE(std::chrono::steady_clock::now() - started, 4s) << "closed before its countdown";
    EXPECT_EQ(first.Wait().exitCode, 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("first.trd")), disk);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "first.trd"}));
}

TEST_F(WindowMode, AnyOtherFailureWaitsForClose) {
    auto environment = WindowEnvironment(folder.Path("missing.dsk"));
    environment.erase("TRDOS_CLOSE_WHEN_DONE");
    ChildProgram pull(kPullimg, {"A", "0", "0", folder.Path("image.trd")}, environment);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(pull.WaitForOutput("never printed", 8s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 8s) << "the window closed by itself";
    pull.Signal(SIGTERM); // closes a finished window as Close does
    EXPECT_EQ(pull.Wait().exitCode, 2);
}
