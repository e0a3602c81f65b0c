/*
 * Runs the backend's whole pull or push against a FloppyDriverModel, through the Linux floppy
 * backend for drive A at /dev/fd0 over a fresh device of the model, with the image passing through
 * a .trd file in a scratch folder.
 */
#include "floppy_test_support.h"

#include "pull_target.h"
#include "file_bytes.h"
#include "linux_floppy_drive.h"
#include "scratch_folder.h"

std::unique_ptr<Drive> FloppyDriveOver(FloppyDriverModel& model) {
    return std::make_unique<LinuxFloppyDrive>(model.NewDevice(),
                                              FloppyNode{DriveLetter::A, "/dev/fd0"});
}

PullResult PullOver(FloppyDriverModel& model, const PullRequest& request,
                    CopyObserver& observer) {
    const ScratchFolder folder;
    const std::string path = folder.Path("disk.trd");
    PullResult result;
    {
        const auto drive = FloppyDriveOver(model);
        PullTarget target(path);
        result.summary = PullDisk(*drive, request, target, observer, [] { return false; });
    }
    result.image = ReadFileBytes(path);
    return result;
}

PushSummary PushOver(FloppyDriverModel& model, const std::vector<std::uint8_t>& image,
                     const PushRequest& request, CopyObserver& observer) {
    const ScratchFolder folder;
    const std::string path = folder.Path("disk.trd");
    WriteFileBytes(path, image);
    const TrdImageFile trd(path);
    const auto drive = FloppyDriveOver(model);
    return PushImage(*drive, trd, request, observer, [] { return false; });
}
