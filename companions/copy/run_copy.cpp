/*
 * Runs one read or write copy and turns its outcome into a CopyResult. Pull reads the disk into
 * the named image. With a box host, it may then hand the still-open drive on to the box run. Push
 * checks the image, opens the drive for writing and writes it. RunCopy catches CopyFailure,
 * allocation failures, other standard exceptions and anything else, so no exception leaves it.
 */
#include "run_copy.h"

#include "box_image_names.h"
#include "copy_messages.h"
#include "disk_box.h"
#include "drive_factory.h"
#include "pull_disk.h"
#include "push_image.h"
#include "trd_image_file.h"

#include <cstdlib>
#include <new>
#include <string_view>

namespace {

using CancelCheck = std::function<bool()>;

// TRDOS_KEEP_FLUX=0: no flux file beside the image.
bool KeepFlux() {
    const char* keep = std::getenv("TRDOS_KEEP_FLUX");
    // Unset, or any value other than exactly "0", keeps the flux file.
    return keep == nullptr || std::string_view(keep) != "0";
}

ExitCode Pull(CopyRequest request, CopyObserver& observer, const CancelCheck& cancel,
              BoxHost* box) {
    request.keepFlux = KeepFlux();
    const auto drive = OpenDrive(request.drive, DriveUse::Read, cancel);
    const PullSummary summary = PullIntoImage(
        *drive, {request.head, request.rate, request.keepFlux}, request.image, observer, cancel);
    // Any sector still unreadable makes the pull Incomplete, even though the image was committed.
    const ExitCode code = summary.unreadable.empty() ? ExitCode::Done : ExitCode::Incomplete;
    // A cancelled pull offers no box; its own code stands.
    if (box == nullptr || cancel()) {
        return code;
    }
    // The search for a free box image starts one above the number FirstBoxNumber gives for this
    // image.
    const std::string next =
        NextFreeBoxImage(request.image, FirstBoxNumber(request.image) + 1).path;
    if (!box->OfferBox(code, ShownImageName(next))) {
        return code;
    }
    return RunDiskBox(*drive, request, summary, observer, *box, cancel);
}

ExitCode Push(const CopyRequest& request, CopyObserver& observer, const CancelCheck& cancel) {
    // The image is checked before the disk is touched.
    const TrdImageFile image(request.image);
    const auto drive = OpenDrive(request.drive, DriveUse::ReadAndWrite, cancel);
    const PushSummary summary =
        PushImage(*drive, image, {request.head, request.rate}, observer, cancel);
    // A push that stopped at a track that wouldn't verify is Incomplete.
    return summary.failedTrack ? ExitCode::Incomplete : ExitCode::Done;
}

CopyResult ResultOf(const CopyFailure& failure) {
    return {failure.Code(), failure.what(), failure.Kind()};
}

} // namespace

CopyResult RunCopy(ToolKind tool, const CopyRequest& request, CopyObserver& observer,
                   const CancelCheck& cancelRequested, BoxHost* box) {
    try {
        // ToolKind::Read pulls; every other tool kind pushes.
        return {tool == ToolKind::Read ? Pull(request, observer, cancelRequested, box)
                                       : Push(request, observer, cancelRequested),
                {}};
    } catch (const CopyFailure& failure) {
        return ResultOf(failure);
    } catch (const std::bad_alloc&) {
        // Mapped on its own so that running out of memory gets its own message.
        return ResultOf(OutOfMemory());
    } catch (const std::exception& unexpected) {
        return ResultOf(UnexpectedFailure(unexpected.what()));
    } catch (...) {
        return ResultOf(UnknownExceptionFailure());
    }
}
