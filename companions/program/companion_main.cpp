/*
 * Runs a companion program from its arguments to its exit code. After help and the cancel
 * handlers, the copy goes to the progress window when standard output is no terminal, a platform
 * is at hand and the window loads; the window takes a usage error too, so the person sees it. When
 * the window returns kNoWindow, the console path runs instead, and it reports the usage error or
 * runs RunCopy itself. Signals, the window's Stop and RunCopy's cancel check all share the one
 * flag of cancellation.h.
 */
#include "companion_main.h"

#include "arguments_messages.h"
#include "cancellation.h"
#include "companion_arguments.h"
#include "console_box_host.h"
#include "console_messages.h"
#include "console_reporter.h"
#include "drive_factory.h"
#include "progress_window_loader.h"
#include "run_copy.h"
#include "shown_outside_text.h"
#include "standard_streams.h"
#include "window_platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

// "pullimg.exe: A: -> disk1.trd", "pushimg.exe: disk1.trd -> A:".
std::string WindowTitle(ToolKind tool, const CopyRequest& request) {
    const std::string drive = std::string(1, DriveLetterName(request.drive)) + ":";
    // Only the file name, not its folders, goes in the title.
    const std::string image =
        ShownOutsideText(std::filesystem::path(request.image).filename().string());
    const std::string name(ToolProgramName(tool));
    return tool == ToolKind::Read ? name + ": " + drive + " -> " + image
                                  : name + ": " + image + " -> " + drive;
}

// The copy as the window runs it, on the window's copy thread, stopped through the program's
// one cancel flag.
class ProgramCopy final : public WindowedCopy {
public:
    // The request is held by reference, so it must outlive the copy, as parsed does in
    // RunInWindow.
    ProgramCopy(ToolKind tool, const CopyRequest& request) : tool_(tool), request_(request) {}

    int Run(CopyObserver& observer, BoxHost* box, CopyEnd& end) override {
        const CopyResult result = RunCopy(tool_, request_, observer, CancelRequested, box);
        // The window learns the failure text and whether the drive was busy through `end`; the
        // exit code is the return value.
        end.failure = result.failure;
        end.driveBusy = result.failureKind == FailureKind::DriveBusy;
        return int(result.code);
    }
    void Stop() override { RequestCancel(); }
    bool StopRequested() const override { return CancelRequested(); }

private:
    ToolKind tool_;
    const CopyRequest& request_;
};

std::string Joined(const std::vector<std::string>& platforms) {
    std::string list;
    for (const std::string& platform : platforms)
        list += (list.empty() ? "" : ";") + platform;
    return list;
}

// The run's strings point into title, platformList and parsed.error, which all live until
// showWindow returns.
int RunInWindow(WindowEntry& showWindow, const std::vector<std::string>& platforms, ToolKind tool,
                const ParsedArguments& parsed) {
    ProgramCopy copy(tool, parsed.request);
    const std::string title = WindowTitle(tool, parsed.request);
    const std::string platformList = Joined(platforms);
    WindowRun run;
    run.tool = tool;
    run.platforms = platformList.c_str();
    run.title = title.c_str();
    if (parsed.action == ParsedArguments::Action::UsageError)
        run.usageError = parsed.error.c_str();
    run.copy = &copy;
    return showWindow(&run);
}

} // namespace

std::vector<std::string> ProgressWindowPlatforms() {
    // A terminal on standard output means the console, whatever display there is.
    if (isatty(STDOUT_FILENO) != 0) {
        return {};
    }
    const std::vector<std::string> platforms = WindowPlatforms();
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    // A message is printed only when the user asked for a platform by name and none is usable.
    if (platforms.empty() && asked != nullptr && *asked != '\0') {
        std::fprintf(stderr, "%s\n", WindowPlatformUnusable(asked).c_str());
    }
    return platforms;
}

int RunCompanion(ToolKind tool, int argc, char** argv) {
    OpenClosedStandardStreams();
    ConsoleReporter reporter(stdout, stderr);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const ParsedArguments parsed = ParseArguments(arguments);
    // Help goes to the console before signals are caught or any window is tried.
    if (parsed.action == ParsedArguments::Action::Help) {
        reporter.Text(UsageText(tool));
        return int(ExitCode::Done);
    }
    InstallCancelHandlers();
    if (parsed.action == ParsedArguments::Action::Copy)
        if (const auto notice = DriveNotice(parsed.request.drive))
            reporter.Notice(*notice);
    if (const auto platforms = ProgressWindowPlatforms(); !platforms.empty())
        if (WindowEntry* showWindow = LoadProgressWindow())
            if (const int code = RunInWindow(*showWindow, platforms, tool, parsed);
                code != kNoWindow)
                return code;
    if (parsed.action == ParsedArguments::Action::UsageError) {
        reporter.Failure(UsageErrorText(parsed.error, tool));
        return int(ExitCode::Usage);
    }
    ConsoleBoxHost box;
    // The box host is passed only when a person is at the terminal; otherwise RunCopy gets none.
    const CopyResult result = RunCopy(tool, parsed.request, reporter, CancelRequested,
                                      ConsoleBoxHost::Available() ? &box : nullptr);
    if (!result.failure.empty())
        reporter.Failure(result.failure);
    return int(result.code);
}
