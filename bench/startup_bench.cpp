// Time from process start to the first paint of the window, and peak memory, for the front
// end against a bare Qt window built by the same project. Runs alternate, so both see the
// same machine. Platform: QT_QPA_PLATFORM if set, else offscreen.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One child run: the milliseconds from just before fork to the child's first paint, and its peak
// resident set in megabytes.
struct Sample {
    double ms;
    double peakMb;
};

// The same clock and the same nanosecond sum as FirstPaintProbe, so the child's printed number and
// this start can be subtracted.
long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// It returns false if the pipe cannot be made, nothing is read, or the child does not exit
// normally with status 0.
bool RunOnce(const char* program, Sample& sample) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    const long long start = NowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child, stdout becomes the pipe's write end, and both original ends are closed.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(program, program, nullptr);
        // Exit status 127 when exec fails, so the parent reports the run as failed.
        _exit(127);
    }
    // The parent closes its write end, so read sees end-of-file if the child exits without
    // printing.
    close(out[1]);
    char text[64] = {};
    const ssize_t got = read(out[0], text, sizeof text - 1);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    // atoll stops at the newline. For example, a printed 5000120000000 with a start of
    // 5000000000000 gives 120 ms.
    sample.ms = (std::atoll(text) - start) / 1e6;
    sample.peakMb = usage.ru_maxrss / 1024.0;
    return true;
}

// Sorts its own copy and takes the upper middle: with 15 runs that is index 7, the eighth.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    // A QT_QPA_PLATFORM that is already set is kept, and offscreen is used otherwise. The children
    // inherit it, and the summary can always print it.
    setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
    const std::string runtimeDir = "/tmp/ks-startup-bench-" + std::to_string(getuid());
    mkdir(runtimeDir.c_str(), 0700);
    // The overwrite flag is 0, so an XDG_RUNTIME_DIR that is already set wins. If the folder
    // already exists, mkdir fails and that failure is ignored.
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 0);
    const std::string form = STARTUP_FORM, bare = STARTUP_BARE;
    std::vector<double> formMs, bareMs, formMb, bareMb;
    // Each round runs the front end first and the bare window second. Any failed run ends the
    // benchmark with status 1.
    for (int i = 0; i < runs; ++i) {
        Sample f{}, b{};
        if (!RunOnce(form.c_str(), f) || !RunOnce(bare.c_str(), b)) {
            std::fprintf(stderr, "a start-up run failed\n");
            return 1;
        }
        formMs.push_back(f.ms);
        bareMs.push_back(b.ms);
        formMb.push_back(f.peakMb);
        bareMb.push_back(b.peakMb);
    }
    // Peak memory here is a median per kind, where Series keeps the largest peak.
    const double fMs = Median(formMs), bMs = Median(bareMs), fMb = Median(formMb), bMb = Median(bareMb);
    std::printf("platform %s, %d runs each, medians\n", std::getenv("QT_QPA_PLATFORM"), runs);
    std::printf("front end : %7.1f ms to first paint, %6.1f MB peak\n", fMs, fMb);
    std::printf("bare Qt   : %7.1f ms to first paint, %6.1f MB peak\n", bMs, bMb);
    std::printf("time ratio %.2f (target <= 1.25), memory +%.1f MB (target <= 5 MB)\n", fMs / bMs,
                fMb - bMb);
    return 0;
}
