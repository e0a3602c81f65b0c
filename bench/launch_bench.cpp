// Time for LaunchTool to return, against QProcess::startDetached starting the same program.
// Both run in one process, interleaved, so they see the same machine. Prints the ratio.
#include "tool_launch.h"

#include <QProcess>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// Median real time for each benchmark function's name, filled by RatioReporter during the run and
// read by main afterwards.
std::map<std::string, double> nsPerCall;

// Puts the idle companion on PATH as pullimg.exe, the name LaunchTool looks for.
const fs::path& CompanionDir() {
    // A function-local static: the copy and the PATH change happen once, at the first call,
    // whichever benchmark calls first. setenv replaces PATH with this one folder for the rest of
    // the process.
    static const fs::path dir = [] {
        const auto d = fs::temp_directory_path() / "ks-launch-bench";
        fs::create_directories(d);
        fs::copy_file(IDLE_COMPANION, d / "pullimg.exe", fs::copy_options::overwrite_existing);
        setenv("PATH", d.c_str(), 1);
        return d;
    }();
    return dir;
}

void BM_LaunchTool(benchmark::State& state) {
    // Called before the timed loop so that setting up the folder is not timed.
    CompanionDir();
    TransferSettings settings;
    for (auto _ : state)
        LaunchTool(settings, ToolKind::Read);
}

void BM_QProcessStartDetached(benchmark::State& state) {
    const auto program = QString::fromStdString((CompanionDir() / "pullimg.exe").string());
    const QStringList args{"A", "0", "2", "newdisk.trd"};
    for (auto _ : state)
        benchmark::DoNotOptimize(QProcess::startDetached(program, args));
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps only the "median" aggregate rows, keyed by function name, for example "BM_LaunchTool".
    // It then passes every row on to the console as usual.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                nsPerCall[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_LaunchTool)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly();
BENCHMARK(BM_QProcessStartDetached)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] yields 0 for a benchmark that did not run, for example one left out by a filter,
    // and the check then skips the ratio.
    const double ours = nsPerCall["BM_LaunchTool"], qt = nsPerCall["BM_QProcessStartDetached"];
    if (ours > 0 && qt > 0)
        std::printf("LaunchTool / QProcess::startDetached = %.2f (target <= 1.00)\n", ours / qt);
    // If neither benchmark ran, CompanionDir creates the folder here before it is removed.
    fs::remove_all(CompanionDir());
    return 0;
}
