/*
 * Runs whole disk pulls and pushes over a driver model for the floppy tests. Each goes through the
 * Linux drive class and a real TRD file in a temporary folder named for the process. PullOver
 * writes the pulled disk with the atomic writer and returns the file's bytes with the summary.
 * PushOver writes the given bytes to the file and pushes them as a TRD image. Both pass a stop
 * check that always returns false, so a copy runs to its end.
 */
#include "floppy_test_support.h"

#include "linux_floppy_drive.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

std::unique_ptr<Drive> FloppyDriveOver(FloppyDriverModel& model) {
    return std::make_unique<LinuxFloppyDrive>(model.NewDevice(), FloppyNode{'A', "/dev/fd0"});
}

namespace {

// A folder of its own for the image files of one copy, removed afterwards.
struct ScratchFolder {
    ScratchFolder()
        : path(std::filesystem::temp_directory_path() /
               ("floppy-backend-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

} // namespace

PullResult PullOver(FloppyDriverModel& model, const PullRequest& request,
                    CopyObserver& observer) {
    const ScratchFolder folder;
    const auto path = folder.path / "disk.trd";
    PullResult result;
    {
        // The drive and the writer end with this block, so the file is read only after the
        // writer's destructor has run.
        const auto drive = FloppyDriveOver(model);
        AtomicTrdWriter writer(path.string());
        result.summary = PullDisk(*drive, request, writer, observer, [] { return false; });
    }
    std::ifstream file(path, std::ios::binary);
    result.image.assign(std::istreambuf_iterator<char>(file), {});
    return result;
}

PushSummary PushOver(FloppyDriverModel& model, const std::vector<std::uint8_t>& image,
                     const PushRequest& request, CopyObserver& observer) {
    const ScratchFolder folder;
    const auto path = folder.path / "disk.trd";
    // The temporary stream is closed at the end of this statement, before TrdImageFile opens the
    // path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    const TrdImageFile trd(path.string());
    const auto drive = FloppyDriveOver(model);
    return PushImage(*drive, trd, request, observer, [] { return false; });
}
