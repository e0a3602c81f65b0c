// A whole 80-cylinder double-sided disk through stand-in drives: pullimg.exe and pushimg.exe
// side by side with dsktrans doing the same conversion. Prints the median times, their ratio
// and the peak memory of each child (wait4's ru_maxrss).
#include "child_measure.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "test_disk.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRuns = 21;

void Report(const char* what, const char* program, Series ours, Series theirs) {
    const double mine = ours.Median();
    const double reference = theirs.Median();
    std::printf("%s: %s %.2f ms, dsktrans %.2f ms, ratio %.2f (target <= 1.0); peak memory "
                "%.1f MB (target <= 16 MB), dsktrans %.1f MB\n",
                what, program,
                mine * 1000, reference * 1000, mine / reference, ours.peakKilobytes / 1024.0,
                theirs.peakKilobytes / 1024.0);
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("companion-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string source = (folder / "source.trd").string();
    const std::string disk = (folder / "disk.dsk").string();
    const std::string formatted = (folder / "formatted.dsk").string();
    const std::string target = (folder / "target.dsk").string();
    WriteFileBytes(source, TestImage(kDefaultGeometry, 2024));
    // dsktrans writes side 1 with head byte 1, so both sides of the race use that convention.
    RunQuietly({DSKTRANS, "-itype", "raw", "-format", "trdos640", "-otype", "edsk", source, disk},
               {});
    RunQuietly({DSKFORM, "-type", "edsk", "-format", "trdos640", formatted}, {});

    // dsktrans always creates its output, so the even race is pushimg.exe onto a blank disk;
    // writing over a formatted one adds libdsk's loading of the old image.
    Series pull, pullReference, push, pushReference, pushOverFormatted;
    for (int run = 0; run < kRuns; ++run) {
        pull.Add(RunQuietly({PULLIMG, "B", "1", "0", (folder / "pulled.trd").string()},
                            {"TRDOS_DRIVE_B=" + disk}));
        pullReference.Add(
            RunQuietly({DSKTRANS, "-otype", "raw", disk, (folder / "dsktrans.raw").string()}, {}));
        WriteBlankEdsk(target);
        push.Add(RunQuietly({PUSHIMG, "B", "1", "0", source}, {"TRDOS_DRIVE_B=" + target}));
        fs::copy_file(formatted, target, fs::copy_options::overwrite_existing);
        pushOverFormatted.Add(
            RunQuietly({PUSHIMG, "B", "1", "0", source}, {"TRDOS_DRIVE_B=" + target}));
        fs::remove(folder / "dsktrans.dsk");
        pushReference.Add(RunQuietly({DSKTRANS, "-itype", "raw", "-format", "trdos640", "-otype",
                                      "edsk", source, (folder / "dsktrans.dsk").string()},
                                     {}));
    }
    std::printf("80 cylinders x 2 sides, median of %d runs each\n", kRuns);
    Report("pull (EDSK stand-in -> .trd)", "pullimg.exe", pull, pullReference);
    Report("push (.trd -> blank EDSK stand-in)", "pushimg.exe", push, pushReference);
    Report("push (.trd -> formatted EDSK stand-in)", "pushimg.exe", pushOverFormatted,
           pushReference);
    fs::remove_all(folder);
    return 0;
}
