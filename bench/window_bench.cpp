// A whole-disk pull through a stand-in drive with the progress window (offscreen) against the
// same pull reporting on the console, interleaved in one run. A stand-in answers a track in
// microseconds, where a real drive takes about half a second, so the pair is also run with the
// stand-in paced at 10 ms per track, nearer to what the window has to keep up with. Prints the
// time ratios and the extra peak memory the window costs.
#include "child_measure.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void Compare(const char* what, int runs, const std::vector<std::string>& pull,
             const std::vector<std::string>& drive, const std::string& runtimeDir) {
    std::vector<std::string> window = drive;
    window.insert(window.end(), {"QT_QPA_PLATFORM=offscreen", "TRDOS_CLOSE_WHEN_DONE=1",
                                 "XDG_RUNTIME_DIR=" + runtimeDir});
    Series onConsole, inWindow;
    for (int run = 0; run < runs; ++run) {
        onConsole.Add(RunQuietly(pull, drive));
        inWindow.Add(RunQuietly(pull, window));
    }
    const double consoleMs = onConsole.Median() * 1000, windowMs = inWindow.Median() * 1000;
    std::printf("%s, median of %d runs each\n", what, runs);
    std::printf("  console: %8.1f ms, %5.1f MB peak\n", consoleMs, onConsole.peakKilobytes / 1024.0);
    std::printf("  window : %8.1f ms, %5.1f MB peak\n", windowMs, inWindow.peakKilobytes / 1024.0);
    std::printf("  time ratio %.2f (target <= 1.10), memory +%.1f MB (target <= 20 MB)\n",
                windowMs / consoleMs,
                (inWindow.peakKilobytes - onConsole.peakKilobytes) / 1024.0);
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("window-bench-" + std::to_string(getpid()));
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    const std::string disk = (folder / "disk.dsk").string();
    RunQuietly({DSKFORM, "-type", "edsk", "-format", "trdos640", disk}, {});

    const std::vector<std::string> pull{PULLIMG, "A", "0", "0", (folder / "image.trd").string()};
    const std::string drive = "TRDOS_DRIVE_A=" + disk;
    const std::string runtime = (folder / "runtime").string();
    Compare("80 x 2 pull, stand-in at full speed", 15, pull, {drive}, runtime);
    Compare("80 x 2 pull, stand-in paced at 10 ms per track", 5, pull,
            {drive, "TRDOS_STANDIN_TRACK_DELAY_MS=10"}, runtime);
    fs::remove_all(folder);
    return 0;
}
