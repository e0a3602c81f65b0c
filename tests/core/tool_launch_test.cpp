/*
 * Tests ComposeToolCommand and LaunchTool. The command line is pullimg.exe for Read or pushimg.exe
 * for Write, then drive, head, rate and image path, separated by single spaces and never quoted.
 * LaunchTool stores that line in ToolCommandLine and starts the companion with each setting as its
 * own argument. StandInCompanion records each start: its arguments, pid, open descriptors and what
 * 0 to 2 point at. Other tests check that LaunchTool returns while the companion still runs,
 * leaves no child behind, and starts nothing when no usable companion is found.
 */
#include "tool_launch.h"

#include "named_rows.h"
#include "stand_in_companion.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets the four chosen fields; every other field keeps its default.
TransferSettings Settings(const char* drive, const char* head, const char* rate, std::string path) {
    TransferSettings s;
    s.DriveLetter = drive;
    s.HeadNumber = head;
    s.RateCode = rate;
    s.ImagePath = std::move(path);
    return s;
}

// waitpid(-1, WNOHANG) fails with ECHILD only when there is no child at all. A running child makes
// it return 0, and an unreaped finished one makes it return that child's pid.
bool HasNoChildren() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

} // namespace

struct ComposeCase {
    ToolKind kind;
    TransferSettings settings;
    const char* expected;
};

class ComposeToolCommandTable : public testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeToolCommandTable, GivesTheUnquotedLine) {
    EXPECT_EQ(ComposeToolCommand(GetParam().settings, GetParam().kind), GetParam().expected);
}

// With an empty path the line still ends in the separating space; a path with spaces goes in
// unquoted.
INSTANTIATE_TEST_SUITE_P(
    Table, ComposeToolCommandTable,
    testing::Values(ComposeCase{ToolKind::Read, TransferSettings{}, "pullimg.exe A 0 2 newdisk.trd"},
                    ComposeCase{ToolKind::Write, TransferSettings{}, "pushimg.exe A 0 2 newdisk.trd"},
                    ComposeCase{ToolKind::Write, Settings("B", "1", "0", "/d/g.trd"),
                                "pushimg.exe B 1 0 /d/g.trd"},
                    ComposeCase{ToolKind::Read, Settings("A", "0", "2", ""), "pullimg.exe A 0 2 "},
                    ComposeCase{ToolKind::Read, Settings("A", "0", "1", "/my disks/a b.trd"),
                                "pullimg.exe A 0 1 /my disks/a b.trd"}));

// The overload without settings reads the process-wide instance, which must still hold its start
// values here.
TEST(ComposeToolCommand, UsesTheProcessWideSettings) {
    EXPECT_EQ(ComposeToolCommand(ToolKind::Read), "pullimg.exe A 0 2 newdisk.trd");
}

// Each path must reach the companion as exactly one, unchanged argument.
class LaunchArguments : public testing::TestWithParam<std::string> {};

TEST_P(LaunchArguments, ReachTheCompanionWhole) {
    StandInCompanion standIn;
    auto settings = Settings("B", "1", "0", GetParam());
    LaunchTool(settings, ToolKind::Write);

    // ToolCommandLine holds the plain unquoted line even when the path would be split or changed
    // by a shell, while the companion below gets the path as one whole argument.
    EXPECT_EQ(settings.ToolCommandLine, "pushimg.exe B 1 0 " + GetParam());
    const auto starts = standIn.waitForStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args, (std::vector<std::string>{"B", "1", "0", GetParam()}));
}

// Blanks, quotes, shell metacharacters, a leading dash, a newline, non-UTF-8 bytes and an empty
// string: any shell parsing or splitting of the path would change the recorded argument list.
INSTANTIATE_TEST_SUITE_P(AwkwardPaths, LaunchArguments,
                         testing::Values("newdisk.trd", "/tmp/my disks/game one.trd",
                                         "it's \"quoted\".trd", "a;rm -rf x.trd", "$(touch pwned).trd",
                                         "*.trd", "-rf", "line\nbreak.trd",
                                         "\xcf\xf0\xe8\xe2\xe5\xf2.trd", // cp1251, not UTF-8
                                         "/home/u/Диски/образ.trd", ""));

TEST(LaunchTool, ReadStartsPullimgWithTheSettings) {
    StandInCompanion standIn;
    TransferSettings settings;
    LaunchTool(settings, ToolKind::Read);
    const auto starts = standIn.waitForStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args, (std::vector<std::string>{"A", "0", "2", "newdisk.trd"}));
    EXPECT_EQ(settings.ToolCommandLine, "pullimg.exe A 0 2 newdisk.trd");
}

TEST(LaunchTool, ReturnsWhileTheCompanionRunsAndLeavesNoZombie) {
    StandInCompanion standIn;
    // Keeps the companion running, so the test can see its state before it ends.
    standIn.holdUntilReleased();
    TransferSettings settings;
    LaunchTool(settings, ToolKind::Read);

    const auto starts = standIn.waitForStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_FALSE(standIn.finished(starts[0].pid)); // still waiting for us
    // Passing while the companion still runs shows that it is not a child of this process.
    EXPECT_TRUE(HasNoChildren());                  // not our child: nothing to reap, ever

    standIn.release();
    EXPECT_TRUE(WaitUntil([&] { return standIn.finished(starts[0].pid); }));
    EXPECT_TRUE(HasNoChildren());
}

TEST(LaunchTool, CompanionGetsOnlyStandardDescriptorsAndOurEnvironment) {
    StandInCompanion standIn;
    // Without O_CLOEXEC this descriptor would survive exec unless the launcher closes it; being at
    // least 3, it can't be mistaken for a standard stream.
    const int leaked = open("/dev/null", O_RDONLY); // without O_CLOEXEC
    ASSERT_GE(leaked, 3);
    TransferSettings settings;
    LaunchTool(settings, ToolKind::Read);
    close(leaked);

    // The stand-in found its record folder, so it saw our environment.
    const auto starts = standIn.waitForStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    // Only the three standard descriptors are open in the companion.
    EXPECT_EQ(starts[0].descriptors, "0 1 2 ");
}

// Started with some of 0, 1 and 2 closed, or with one of them taken by a close-on-exec file of
// its own (as a library opens its files where a standard stream is missing), the launching
// process still gives the companion all three: its own standard streams where it has them,
// /dev/null for the others, and nothing of its private files.
struct MissingStreamsCase {
    const char* name;
    std::vector<int> closed;         // closed in the launching process
    bool privateFileOnFirst = false; // then a close-on-exec file takes the first of them
};

class LaunchWithMissingStreams : public testing::TestWithParam<Named<MissingStreamsCase>> {};

TEST_P(LaunchWithMissingStreams, CompanionGetsAllThreeAndNothingElse) {
    StandInCompanion standIn;
    const fs::path privateFile = standIn.root() / "private";
    std::ofstream(privateFile) << "ours";
    std::array<std::string, 3> ours;
    for (int fd = 0; fd <= 2; ++fd)
        ours[fd] = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();

    // In a child of ours, so that this test program keeps its own streams.
    const pid_t launcher = fork();
    ASSERT_GE(launcher, 0);
    if (launcher == 0) {
        for (int fd : GetParam().closed)
            close(fd);
        // open takes the lowest free descriptor. For closed {1} it lands on 1, and for {0, 1, 2}
        // on 0. If it lands anywhere else the child exits with 3, and the status check below
        // fails.
        if (GetParam().privateFileOnFirst &&
            open(privateFile.c_str(), O_RDONLY | O_CLOEXEC) != GetParam().closed.front())
            _exit(3);
        TransferSettings settings;
        LaunchTool(settings, ToolKind::Read);
        // _exit skips gtest's and the library's exit handlers, which belong to the parent's copy
        // of the program.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(launcher, &status, 0), launcher);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    const auto starts = standIn.waitForStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].descriptors, "0 1 2 ");
    for (int fd = 0; fd <= 2; ++fd) {
        // A closed descriptor must reach the companion as /dev/null, even when a private
        // close-on-exec file took its number in the launcher.
        const bool missing = std::ranges::count(GetParam().closed, fd) > 0;
        EXPECT_EQ(starts[0].streams[fd], missing ? "/dev/null" : ours[fd]) << "descriptor " << fd;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaunchWithMissingStreams,
    testing::Values(MissingStreamsCase{.name = "AllThreeClosed", .closed = {0, 1, 2}},
                    MissingStreamsCase{.name = "StdoutClosed", .closed = {1}},
                    MissingStreamsCase{.name = "StdinAndStderrClosed", .closed = {0, 2}},
                    MissingStreamsCase{.name = "PrivateFileOnStdout",
                                       .closed = {1},
                                       .privateFileOnFirst = true},
                    MissingStreamsCase{.name = "AllClosedPrivateFileOnStdin",
                                       .closed = {0, 1, 2},
                                       .privateFileOnFirst = true}),
    RowName());

TEST(LaunchTool, TwoLaunchesStartTwoProcesses) {
    StandInCompanion standIn;
    TransferSettings settings;
    LaunchTool(settings, ToolKind::Read);
    LaunchTool(settings, ToolKind::Read);
    const auto starts = standIn.waitForStarts(2);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NE(starts[0].pid, starts[1].pid);
}

// With the companion gone, LaunchTool must not throw or print anything, must still record the
// line, and must leave no child behind.
TEST(LaunchTool, MissingCompanionIsSilentAndKeepsTheLine) {
    StandInCompanion standIn;
    fs::remove(standIn.binDir() / "pullimg.exe");
    TransferSettings settings;
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(LaunchTool(settings, ToolKind::Read));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(settings.ToolCommandLine, "pullimg.exe A 0 2 newdisk.trd");
    EXPECT_TRUE(HasNoChildren());
}

TEST(LaunchTool, CompanionInTheCurrentFolderNeverRuns) {
    StandInCompanion standIn;
    const auto oldCwd = fs::current_path();
    fs::current_path(standIn.binDir());
    // Every entry is empty or relative and, with the cwd in binDir, would find the companion
    // there; none may be used.
    setenv("PATH", ".::bin", 1);
    TransferSettings settings;
    LaunchTool(settings, ToolKind::Read);
    // Goes back to the old folder before waiting, so the wait doesn't depend on the changed cwd.
    fs::current_path(oldCwd);
    // No start within 300 ms counts as the companion never running.
    EXPECT_TRUE(standIn.waitForStarts(1, std::chrono::milliseconds(300)).empty());
}
