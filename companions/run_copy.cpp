/*
 * Runs one pull or push and turns how it went into an exit code and a message. Pull reads the disk
 * into a .trd image, and Push writes an image file to the disk; both pass the cancel check down. A
 * CopyFailure or an out-of-memory error becomes a code and a message, and any other exception
 * passes through RunCopy.
 */
#include "run_copy.h"

#include "atomic_trd_writer.h"
#include "copy_failure.h"
#include "drive_factory.h"
#include "pull_disk.h"
#include "push_image.h"
#include "trd_image_file.h"

#include <new>

namespace {

using CancelCheck = std::function<bool()>;

ExitCode Pull(const CopyArguments& arguments, CopyObserver& observer, const CancelCheck& cancel) {
    const auto drive = OpenDrive(arguments.drive);
    AtomicTrdWriter image(arguments.image);
    const PullSummary summary =
        PullDisk(*drive, {arguments.head, arguments.rate}, image, observer, cancel);
    // Incomplete when any sector stayed unreadable, though the image is still made.
    return summary.unreadable.empty() ? ExitCode::Done : ExitCode::Incomplete;
}

ExitCode Push(const CopyArguments& arguments, CopyObserver& observer, const CancelCheck& cancel) {
    // The image is checked before the disk is touched.
    const TrdImageFile image(arguments.image);
    const auto drive = OpenDrive(arguments.drive);
    const PushSummary summary =
        PushImage(*drive, image, {arguments.head, arguments.rate}, observer, cancel);
    // Incomplete when a track failed to be written.
    return summary.failedTrack ? ExitCode::Incomplete : ExitCode::Done;
}

} // namespace

CopyResult RunCopy(CompanionProgram program, const CopyArguments& arguments,
                   CopyObserver& observer, const CancelCheck& cancelRequested) {
    try {
        return {program == CompanionProgram::Pull ? Pull(arguments, observer, cancelRequested)
                                                  : Push(arguments, observer, cancelRequested),
                {}};
    } catch (const CopyFailure& failure) {
        return {failure.Code(), failure.what()};
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported with the DriveProblem code and a message of its own.
        return {ExitCode::DriveProblem, "не хватило памяти."};
    }
}
