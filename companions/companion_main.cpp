#include "companion_main.h"

#include "atomic_trd_writer.h"
#include "cancellation.h"
#include "console_reporter.h"
#include "copy_failure.h"
#include "drive_factory.h"
#include "pull_disk.h"
#include "push_image.h"
#include "trd_image_file.h"

#include <vector>

namespace {

ExitCode Pull(const CopyArguments& arguments, ConsoleReporter& reporter) {
    const auto drive = OpenDrive(arguments.drive);
    AtomicTrdWriter image(arguments.image);
    const PullSummary summary = PullDisk(*drive, {arguments.head, arguments.rate}, image,
                                         reporter, CancelRequested);
    return summary.unreadable.empty() ? ExitCode::Done : ExitCode::Incomplete;
}

ExitCode Push(const CopyArguments& arguments, ConsoleReporter& reporter) {
    // The image is checked before the disk is touched.
    const TrdImageFile image(arguments.image);
    const auto drive = OpenDrive(arguments.drive);
    const PushSummary summary = PushImage(*drive, image, {arguments.head, arguments.rate},
                                          reporter, CancelRequested);
    return summary.failedTrack ? ExitCode::Incomplete : ExitCode::Done;
}

} // namespace

int RunCompanion(CompanionProgram program, int argc, char** argv) {
    ConsoleReporter reporter(stdout, stderr);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const ParsedArguments parsed = ParseArguments(arguments);
    switch (parsed.action) {
    case ParsedArguments::Action::Help:
        reporter.Text(UsageText(program));
        return int(ExitCode::Done);
    case ParsedArguments::Action::UsageError:
        reporter.Failure(parsed.error + ". Подробнее: " + ProgramName(program) + " --help");
        return int(ExitCode::Usage);
    case ParsedArguments::Action::Copy:
        break;
    }
    InstallCancelHandlers();
    try {
        const ExitCode code = program == CompanionProgram::Pull ? Pull(parsed.copy, reporter)
                                                                : Push(parsed.copy, reporter);
        return int(code);
    } catch (const CopyFailure& failure) {
        reporter.Failure(failure.what());
        return int(failure.Code());
    } catch (const std::bad_alloc&) {
        reporter.Failure("не хватило памяти.");
        return int(ExitCode::DriveProblem);
    }
}
