#include "disk_box.h"

#include "box_image_names.h"
#include "copy_messages.h"
#include "pull_disk.h"

#include <algorithm>
#include <new>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The same disk put in again: every sector good in both readings of track 0 is the same, and
// there is at least one.
bool SameTrackZero(const TrackData& before, const TrackData& now) {
    // Only sectors good in both readings are compared. If none are, the result is false, so a
    // track 0 that could not be read never counts as the same disk.
    int compared = 0;
    for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
        if (before.status[sector - 1] != SectorStatus::Ok ||
            now.status[sector - 1] != SectorStatus::Ok) {
            continue;
        }
        // Byte offset of the sector within the track: sector 3 starts at 2 * kSectorSize.
        const auto offset = std::ptrdiff_t(sector - 1) * kSectorSize;
        if (!std::equal(before.bytes.begin() + offset, before.bytes.begin() + offset + kSectorSize,
                        now.bytes.begin() + offset)) {
            return false;
        }
        ++compared;
    }
    return compared > 0;
}

// Ranks codes for BoxExitCode by how serious they are, not by their numbers: a disk with
// unreadable sectors ranks below any failure, and a cancel ranks above everything.
int Seriousness(ExitCode code) {
    switch (code) {
    case ExitCode::Done:
        return 0;
    case ExitCode::Incomplete:
        return 1;
    case ExitCode::DriveProblem:
        return 2;
    case ExitCode::ImageProblem:
        return 3;
    case ExitCode::ProgramProblem:
        return 4;
    case ExitCode::Cancelled:
    case ExitCode::Usage: // no disk of a box ends so
        return 5;
    }
    // Reached only for a value outside the listed enumerators, which ranks as the most serious.
    return 5;
}

// What came of waiting for the next disk.
struct Arrival {
    // A default Arrival is End with Done, so WaitForDisk's `return {}` ends the box.
    enum class Kind { Disk, Failure, End } kind = Kind::End;
    ExitCode code = ExitCode::Done;
    std::string failure{};
    // The disk of the box's last line, which gave no image, comes again: its line gives way.
    bool again = false;
};

class Box {
public:
    Box(Drive& drive, const CopyRequest& request, const PullSummary& first,
        CopyObserver& observer, BoxHost& host, const std::function<bool()>& cancelRequested)
        : drive_(drive), request_(request), observer_(observer), host_(host),
          cancelRequested_(cancelRequested), lastTrackZero_(first.trackZero),
          lastRate_(first.rate) {
        disks_.push_back(BoxDiskOf(1, request.image, first));
    }

    ExitCode Run();

private:
    Arrival WaitForDisk(const std::string& image, bool failedDiskIn);
    bool SameDiskAsLast();
    BoxCommand Pause();
    BoxDisk Read(int number, const std::string& path);

    Drive& drive_;
    const CopyRequest& request_;
    CopyObserver& observer_;
    BoxHost& host_;
    const std::function<bool()>& cancelRequested_;
    std::vector<BoxDisk> disks_;
    TrackData lastTrackZero_;
    DataRate lastRate_;
};

ExitCode Box::Run() {
    observer_.BoxDiskDone(disks_.front());
    // The next box number to try, one past the first image's number; NextFreeBoxImage may move it
    // further on if that name is taken.
    int number = FirstBoxNumber(request_.image) + 1;
    bool failedDiskIn = false; // the disk in the drive was read but gave no image
    while (true) {
        const Arrival arrival = WaitForDisk(
            ShownImageName(NextFreeBoxImage(request_.image, number).path), failedDiskIn);
        if (arrival.kind == Arrival::Kind::End) {
            break;
        }
        // The line dropped here gives its number to the new one, because the new line is numbered
        // disks_.size() + 1.
        if (arrival.again) {
            disks_.pop_back();
        }
        // A name taken while the box waited is skipped too.
        const BoxImageName next = NextFreeBoxImage(request_.image, number);
        BoxDisk disk;
        // A failure met while waiting still gets a line, under the name the disk would have had.
        if (arrival.kind == Arrival::Kind::Failure) {
            disk = {int(disks_.size()) + 1, ShownImageName(next.path)};
            disk.code = arrival.code;
            disk.failure = arrival.failure;
        } else {
            observer_.BoxDiskStarted(int(disks_.size()) + 1, ShownImageName(next.path));
            disk = Read(int(disks_.size()) + 1, next.path);
        }
        disks_.push_back(disk);
        observer_.BoxDiskDone(disk);
        // The number moves past a name only when that name got an image. A disk that failed leaves
        // its name free for the next disk, and if next.number is 5, the next try is 6.
        const bool imaged = disk.code == ExitCode::Done || disk.code == ExitCode::Incomplete;
        if (imaged) {
            number = next.number + 1;
        }
        // Only a disk that was actually read and failed may be read again at ReadSameDisk. A
        // failure while waiting does not set this.
        failedDiskIn = !imaged && arrival.kind == Arrival::Kind::Disk;
        // Cancel is checked once per disk. A cancel during Read instead surfaces through
        // PullIntoImage as that disk's failure line.
        if (cancelRequested_()) {
            break;
        }
    }
    const ExitCode code = BoxExitCode(disks_);
    observer_.BoxFinished(disks_, code);
    return code;
}

// Waits between two looks at the drive, in short steps, so a cancel or the user's word is
// taken at once.
BoxCommand Box::Pause() {
    // The wait lasts the drive's DiskChangeInterval from now. Each sleep lasts at most 50 ms, so
    // cancel and host commands are polled at least that often.
    const auto until = std::chrono::steady_clock::now() + drive_.DiskChangeInterval();
    while (true) {
        if (cancelRequested_()) {
            return BoxCommand::End;
        }
        if (const BoxCommand command = host_.Command(); command != BoxCommand::None) {
            return command;
        }
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= 0s) {
            return BoxCommand::None;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, 50ms));
    }
}

// A disk that gave no image (its name was taken while it was read, say) is read again at the
// user's word, in place of its line: the box's record keeps what came of each disk. So does a
// disk the drive could not take while it was still being put in (a stand-in still being
// written), once it is in whole.
Arrival Box::WaitForDisk(const std::string& image, bool failedDiskIn) {
    // The second argument is false here and true once the drive is found empty; the empty state is
    // reported once each time the drive empties.
    observer_.BoxWaiting(image, false);
    bool sameDiskIn = false;
    bool again = false;
    bool toldEmpty = false;
    while (true) {
        switch (Pause()) {
        case BoxCommand::End:
            return {};
        // ReadSameDisk is honoured only for a disk that failed, or one found to match the last
        // disk; otherwise it is ignored.
        case BoxCommand::ReadSameDisk:
            if (failedDiskIn) {
                return {Arrival::Kind::Disk, ExitCode::Done, {}, true};
            }
            if (sameDiskIn) {
                return {Arrival::Kind::Disk, ExitCode::Done, {}, again};
            }
            break;
        case BoxCommand::None:
            break;
        }
        try {
            const DiskChange change = drive_.CheckDiskChange();
            switch (change) {
            case DiskChange::Unchanged:
                break;
            case DiskChange::NoDisk:
                // Taking the disk out clears everything learned about the disk that was in.
                sameDiskIn = false;
                failedDiskIn = false;
                again = false;
                if (!toldEmpty) {
                    observer_.BoxWaiting(image, true);
                }
                toldEmpty = true;
                break;
            case DiskChange::Rewritten:
            case DiskChange::Changed:
                // Once a rewrite is seen, `again` stays set until the drive is emptied.
                again = again || change == DiskChange::Rewritten;
                failedDiskIn = false;
                toldEmpty = false;
                // A disk whose track 0 differs from the last image's arrives at once. A matching
                // disk waits for ReadSameDisk.
                if (!SameDiskAsLast()) {
                    return {Arrival::Kind::Disk, ExitCode::Done, {}, again};
                }
                sameDiskIn = true;
                observer_.SameDiskInDrive(image);
                break;
            }
        } catch (const CopyFailure& failure) {
            // A CopyFailure from CheckDiskChange or from the track 0 read becomes a Failure
            // arrival. DiskChangingInPlace sets `again`, so Run drops the box's last line before
            // recording this one.
            return {Arrival::Kind::Failure, failure.Code(), failure.what(),
                    again || failure.Kind() == FailureKind::DiskChangingInPlace};
        }
    }
}

bool Box::SameDiskAsLast() {
    // Track 0 is read at the rate the last image was read at.
    return SameTrackZero(lastTrackZero_, drive_.ReadTrack({0, 0, 0, 0}, lastRate_));
}

BoxDisk Box::Read(int number, const std::string& path) {
    BoxDisk disk{number, ShownImageName(path)};
    // The host gets its own stop source, so the user can stop this one disk without cancelling the
    // whole box.
    std::stop_source stop;
    host_.ReadingDisk(stop);
    const auto cancelled = [&] { return cancelRequested_() || stop.stop_requested(); };
    try {
        const PullSummary summary =
            PullIntoImage(drive_, {request_.head, request_.rate, request_.keepFlux}, path,
                          observer_, cancelled, ExistingTarget::Keep);
        // Only a successful pull updates the comparison data; a failed disk leaves the last
        // image's track 0 in place.
        lastTrackZero_ = summary.trackZero;
        lastRate_ = summary.rate;
        return BoxDiskOf(number, path, summary);
    } catch (const CopyFailure& failure) {
        disk.code = failure.Code();
        disk.failure = failure.what();
    } catch (const std::bad_alloc&) {
        disk.code = OutOfMemory().Code();
        disk.failure = OutOfMemory().what();
    } catch (const std::exception& error) {
        disk.code = UnexpectedFailure(error.what()).Code();
        disk.failure = UnexpectedFailure(error.what()).what();
    }
    return disk;
}

} // namespace

BoxDisk BoxDiskOf(int number, const std::string& imagePath, const PullSummary& summary) {
    BoxDisk disk{number, ShownImageName(imagePath), summary.contents.Label(),
                 summary.contents.FileCount(), int(summary.unreadable.size()),
                 summary.contents.DamagedNames()};
    // Track 0 is not a catalogue, so the line shows no label and kNoTrDosCatalogue in place of a
    // file count.
    if (summary.contents.NotACatalogue()) {
        disk.label.clear();
        disk.files = kNoTrDosCatalogue;
    }
    // Any unreadable sector makes the line Incomplete rather than Done.
    disk.code = summary.unreadable.empty() ? ExitCode::Done : ExitCode::Incomplete;
    return disk;
}

ExitCode BoxExitCode(const std::vector<BoxDisk>& disks) {
    // An empty list gives Done.
    ExitCode code = ExitCode::Done;
    for (const BoxDisk& disk : disks) {
        if (Seriousness(disk.code) > Seriousness(code)) {
            code = disk.code;
        }
    }
    return code;
}

ExitCode RunDiskBox(Drive& drive, const CopyRequest& request, const PullSummary& first,
                    CopyObserver& observer, BoxHost& host,
                    const std::function<bool()>& cancelRequested) {
    return Box(drive, request, first, observer, host, cancelRequested).Run();
}
