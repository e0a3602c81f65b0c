/*
 * Runs a companion program from argv to its exit code. It parses the arguments and answers help on
 * the console, then may hand the run to a progress window. If no window takes the run, it reports
 * usage errors or installs the signal handlers and runs the copy, with CancelRequested as its stop
 * check.
 */
#include "companion_main.h"

#include "cancellation.h"
#include "console_reporter.h"
#include "progress_window_loader.h"
#include "run_copy.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// An empty variable counts as unset, so DISPLAY= does not ask for a window.
bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

} // namespace

// Only when stdout is not a terminal and some display variable is set.
bool ProgressWindowWanted() {
    return isatty(STDOUT_FILENO) == 0 &&
           (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"));
}

int RunCompanion(CompanionProgram program, int argc, char** argv) {
    ConsoleReporter reporter(stdout, stderr);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const ParsedArguments parsed = ParseArguments(arguments);
    if (parsed.action == ParsedArguments::Action::Help) {
        reporter.Text(UsageText(program));
        return int(ExitCode::Done);
    }
    // The window also gets usage errors; kNoWindow means it declined, and the console path
    // continues.
    if (ProgressWindowWanted())
        if (const WindowRunner runInWindow = LoadProgressWindow())
            if (const int code = runInWindow(program, parsed); code != kNoWindow)
                return code;
    if (parsed.action == ParsedArguments::Action::UsageError) {
        reporter.Failure(parsed.error + ". Подробнее: " + ProgramName(program) + " --help");
        return int(ExitCode::Usage);
    }
    // Only the console copy reaches this point, so a usage error or a window run leaves signal
    // handling unchanged.
    InstallCancelHandlers();
    const CopyResult result = RunCopy(program, parsed.copy, reporter, CancelRequested);
    if (!result.failure.empty())
        reporter.Failure(result.failure);
    return int(result.code);
}
