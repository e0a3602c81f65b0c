// A worn 80 x 2 disk with two bad tracks: a second pass into the image an earlier pull left,
// side by side with a full pull of the same disk. Through EDSK stand-ins (the median wall time
// of pullimg.exe) and through the model of the kernel floppy driver (the time a 300 rpm drive
// would take). Two cases: the bad sectors still don't read, and they read again.
#include "child_measure.h"
#include "child_program.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "floppy_test_support.h"
#include "pull_disk.h"
#include "silent_observer.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 21;

// Sector 5 of cylinder 20 side 0 and sector 12 of cylinder 61 side 1: logical tracks 40, 123.
const TestDisk kWorn{.crcErrors = {{20, 0, 5}, {61, 1, 12}}};
const TestDisk kCleaned{};

struct Case {
    const char* name;
    const TestDisk& disk;
};
const Case kCases[] = {{"bad sectors still unreadable", kWorn},
                       {"bad sectors readable again", kCleaned}};

struct Figures {
    double seconds = 0;
    int tracksRead = 0;
};

// Flushes what the set-up between runs wrote, so that no run's own flushes pay for it.
void Settle(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The earlier image at the target, with its list for a second pass, without it for a full
// pull as it was done before there was one (a pull that replaces the image).
void Restore(const fs::path& saved, const fs::path& image, bool withList) {
    const fs::path list = image.string() + ".unread";
    fs::copy_file(saved, image, fs::copy_options::overwrite_existing);
    Settle(image);
    if (withList) {
        fs::copy_file(saved.string() + ".unread", list, fs::copy_options::overwrite_existing);
        Settle(list);
    } else {
        fs::remove(list);
    }
    Settle(image.parent_path());
}

int TracksReported(const std::string& out) {
    int tracks = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        tracks += line.starts_with("Дорожка ") ? 1 : 0;
    }
    return tracks;
}

int ExitCodeOf(const TestDisk& disk) {
    return disk.crcErrors.empty() ? 0 : 4;
}

// pullimg.exe on a stand-in, a full pull and a second pass taking turns so that both see
// the same machine: the medians of kRuns, and the tracks one run of each reads.
std::pair<Figures, Figures> StandIn(const fs::path& disk, const fs::path& image,
                                    const fs::path& earlier, int exitCode) {
    const std::vector<std::string> drive{"TRDOS_DRIVE_A=" + disk.string()};
    const std::vector<std::string> argv{PULLIMG, "A", "0", "0", image.string()};
    Series full, second;
    for (int run = 0; run < kRuns; ++run) {
        Restore(earlier, image, false);
        full.Add(RunQuietly(argv, drive, exitCode));
        Restore(earlier, image, true);
        second.Add(RunQuietly(argv, drive, exitCode));
    }
    const auto tracksRead = [&] {
        return TracksReported(
            RunProgram(PULLIMG, {"A", "0", "0", image.string()}, {{"TRDOS_DRIVE_A", disk.string()}})
                .out);
    };
    Restore(earlier, image, false);
    const int fullTracks = tracksRead();
    Restore(earlier, image, true);
    const int secondTracks = tracksRead();
    return {{full.Median(), fullTracks}, {second.Median(), secondTracks}};
}

// The same pull through the floppy backend over the driver model: the time on a real drive.
Figures RealDrive(const ModelDisk& disk, const fs::path& image, const fs::path& earlier,
                  bool secondPass) {
    Restore(earlier, image, secondPass);
    FloppyDriverModel model{disk};
    SilentObserver observer;
    PullIntoImage(*FloppyDriveOver(model), {}, image.string(), observer, [] { return false; });
    const auto wholeTrackReads = std::ranges::count_if(
        model.Calls(), [](const std::string& call) { return call.starts_with("pread 4096 "); });
    return {model.Seconds(), int(wholeTrackReads)};
}

void Row(const char* what, const Figures& full, const Figures& second, const char* unit,
         const char* counted) {
    const double scale = std::string(unit) == "ms" ? 1000 : 1;
    std::printf("  %-32s full pull %8.2f %s (%3d %s), second pass %8.2f %s (%3d %s), "
                "ratio %.3f\n",
                what, full.seconds * scale, unit, full.tracksRead, counted, second.seconds * scale,
                unit, second.tracksRead, counted, second.seconds / full.seconds);
}

} // namespace

int main() {
    const fs::path folder =
        fs::temp_directory_path() / ("second-pass-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const auto contents = TestImage(kDefaultGeometry, 2024);
    const fs::path saved = folder / "saved.trd";
    const fs::path image = folder / "image.trd";

    // The earlier pull each second pass continues: of the worn disk, with its list.
    WriteEdskDisk((folder / "worn.dsk").string(), kWorn, contents);
    RunQuietly({PULLIMG, "A", "0", "0", saved.string()},
               {"TRDOS_DRIVE_A=" + (folder / "worn.dsk").string()}, 4);
    const fs::path modelSaved = folder / "model-saved.trd";
    {
        FloppyDriverModel model{RecordedDisk(contents, kWorn)};
        SilentObserver observer;
        PullIntoImage(*FloppyDriveOver(model), {}, modelSaved.string(), observer,
                      [] { return false; });
    }

    std::printf("Second pass against a full pull: 80 cylinders x 2 sides, bad sectors on "
                "logical tracks 40 and 123\n");
    std::printf("EDSK stand-in, pullimg.exe, median of %d runs (tracks as reported):\n", kRuns);
    for (const Case& c : kCases) {
        const fs::path disk =
            folder / (std::string(c.disk.crcErrors.empty() ? "clean" : "worn") + ".dsk");
        WriteEdskDisk(disk.string(), c.disk, contents);
        const auto [full, second] = StandIn(disk, image, saved, ExitCodeOf(c.disk));
        Row(c.name, full, second, "ms", "tracks");
    }
    std::printf("Real 300 rpm drive, estimated by the model of the kernel floppy driver "
                "(whole-track reads counted):\n");
    for (const Case& c : kCases) {
        const ModelDisk disk = RecordedDisk(contents, c.disk);
        const Figures full = RealDrive(disk, image, modelSaved, false);
        const Figures second = RealDrive(disk, image, modelSaved, true);
        Row(c.name, full, second, "s", "reads");
    }
    fs::remove_all(folder);
    return 0;
}
