#include "companion_main.h"

#include "cancellation.h"
#include "companion_arguments.h"
#include "console_reporter.h"
#include "progress_window_loader.h"
#include "run_copy.h"
#include "standard_streams.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// "pullimg.exe: A: -> disk1.trd", "pushimg.exe: disk1.trd -> A:".
std::string WindowTitle(ToolKind tool, const CopyRequest& request) {
    const std::string drive = std::string(1, DriveLetterName(request.drive)) + ":";
    const std::string image = std::filesystem::path(request.image).filename().string();
    const std::string name(ToolProgramName(tool));
    return tool == ToolKind::Read ? name + ": " + drive + " -> " + image
                                  : name + ": " + image + " -> " + drive;
}

// The copy as the window runs it, on the window's copy thread.
struct WindowCopy {
    ToolKind tool;
    const CopyRequest& request;
    CopyResult result;
};

int RunWindowCopy(void* context, CopyObserver& observer, const char** failure) {
    auto& copy = *static_cast<WindowCopy*>(context);
    copy.result = RunCopy(copy.tool, copy.request, observer, CancelRequested);
    *failure = copy.result.failure.c_str();
    return int(copy.result.code);
}

int RunInWindow(WindowEntry& showWindow, ToolKind tool, const ParsedArguments& parsed) {
    WindowCopy copy{tool, parsed.request, {}};
    const std::string title = WindowTitle(tool, parsed.request);
    WindowRun run;
    run.tool = tool;
    run.title = title.c_str();
    if (parsed.action == ParsedArguments::Action::UsageError)
        run.usageError = parsed.error.c_str();
    run.runCopy = RunWindowCopy;
    run.context = &copy;
    run.cancelRequested = CancelRequested;
    run.requestCancel = RequestCancel;
    return showWindow(&run);
}

} // namespace

bool ProgressWindowWanted() {
    return isatty(STDOUT_FILENO) == 0 &&
           (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"));
}

int RunCompanion(ToolKind tool, int argc, char** argv) {
    OpenClosedStandardStreams();
    ConsoleReporter reporter(stdout, stderr);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const ParsedArguments parsed = ParseArguments(arguments);
    if (parsed.action == ParsedArguments::Action::Help) {
        reporter.Text(UsageText(tool));
        return int(ExitCode::Done);
    }
    InstallCancelHandlers();
    if (ProgressWindowWanted())
        if (WindowEntry* showWindow = LoadProgressWindow())
            if (const int code = RunInWindow(*showWindow, tool, parsed); code != kNoWindow)
                return code;
    if (parsed.action == ParsedArguments::Action::UsageError) {
        reporter.Failure(parsed.error + ". Подробнее: " + std::string(ToolProgramName(tool)) +
                         " --help");
        return int(ExitCode::Usage);
    }
    const CopyResult result = RunCopy(tool, parsed.request, reporter, CancelRequested);
    if (!result.failure.empty())
        reporter.Failure(result.failure);
    return int(result.code);
}
