#include "pull_disk.h"

#include "copy_messages.h"
#include "disk_extent.h"
#include "disk_info_sector.h"
#include "rate_probe.h"
#include "second_pass.h"
#include "track_reader.h"
#include "track_zero_catalogue.h"

#include <algorithm>
#include <variant>

namespace {

GeometryReport GeometryFromTrackZero(TrackData& trackZero) {
    GeometryReport report;
    if (trackZero.status[kInfoSectorNumber - 1] != SectorStatus::Ok) {
        report.geometry = kDefaultGeometry;
        report.problem = InfoSectorUnreadReason();
        return report;
    }
    const auto info = ReadInfoSector(trackZero.Sector(kInfoSectorNumber));
    if (const auto* problem = std::get_if<InfoSectorProblem>(&info)) {
        report.geometry = kDefaultGeometry;
        report.problem = problem->reason;
        return report;
    }
    const auto& found = std::get<InfoSectorGeometry>(info);
    report.geometry = found.geometry;
    report.fromInfoSector = true;
    report.diskType = found.type;
    return report;
}

// A 40-track disk in an 80-track drive shows cylinder byte 1 at physical cylinder 2.
bool IsDoubleStepped(Drive& drive, DataRate rate) {
    const auto header = drive.FindSectorHeader(2, 0, rate);
    return header && header->cylinder == 1;
}

bool HasTrDosHeaders(Drive& drive, int physicalCylinder, int side, DataRate rate) {
    const auto header = drive.FindSectorHeader(physicalCylinder, side, rate);
    return header && header->sizeCode == kTrDosSizeCode;
}

// The disk-info sector may say less than the disk holds (a type byte of 40 x 1 on a disk
// formatted 80 x 2): one look past its end, at the next cylinder and on the second side. The
// image still keeps to the info sector, which is all TR-DOS sees of the disk: most often the
// tracks beyond are left over from an earlier, larger format, and an image of the disk must
// write back as the disk it came from. The user is told.
std::optional<DiskGeometry> FormattedBeyond(Drive& drive, DataRate rate,
                                            const GeometryReport& report) {
    if (!report.fromInfoSector || report.doubleStep) {
        return std::nullopt;
    }
    DiskGeometry reached = report.geometry;
    if (reached.sides == 1 && HasTrDosHeaders(drive, 0, 1, rate)) {
        reached.sides = 2;
    }
    if (reached.cylinders == 40 && HasTrDosHeaders(drive, 40, 0, rate)) {
        reached.cylinders = kDefaultGeometry.cylinders;
    }
    return reached == report.geometry ? std::nullopt : std::optional(reached);
}

// A disk formatted past its 80 cylinders is read as far as it goes (disk_extent.h).
void ReadPastStandard(Drive& drive, DataRate rate, const CatalogueReading& catalogue,
                      GeometryReport& report) {
    const DiskExtent extent = ExtentOf(drive, rate, catalogue, report.geometry.sides);
    report.reach = std::min(kMostCylinders, drive.CylindersReachable());
    report.filesPastReach = extent.filesPastReach;
    if (extent.cylinders > report.geometry.cylinders) {
        report.typeCylinders = report.geometry.cylinders;
        report.geometry.cylinders = extent.cylinders;
    }
}

std::vector<SectorAddress> UnreadableAddresses(const PullSummary& summary) {
    std::vector<SectorAddress> addresses;
    for (const BadSector& bad : summary.unreadable) {
        addresses.push_back({LogicalTrack(bad.track, summary.geometry), bad.sector});
    }
    return addresses;
}

PulledDisk DiskOf(std::vector<std::uint8_t> bytes, const PullSummary& summary) {
    PulledDisk disk{std::move(bytes), {}, summary.side1Conventions, {}, false};
    for (const SectorAddress& address : UnreadableAddresses(summary)) {
        disk.unreadable.push_back({address.logicalTrack, address.sector});
    }
    return disk;
}

[[noreturn]] void ThrowNothingOnTheDisk(Drive& drive, const PullTarget& target) {
    if (const auto other = drive.FindOtherFormat(0, 0)) {
        throw NotATrDosDisk(*other, target.ReplacesAnImage());
    }
    throw NothingReadableAtAnyRate();
}

} // namespace

PullSummary PullDisk(Drive& drive, const PullRequest& request, PullTarget& target,
                     CopyObserver& observer, const std::function<bool()>& cancelRequested) {
    const auto started = std::chrono::steady_clock::now();
    const auto rate = FindRecordedRate(drive, request.rate);
    if (!rate) {
        ThrowNothingOnTheDisk(drive, target);
    }
    observer.RateFound(request.rate, *rate);

    TrackReader reader(drive, *rate, request.head, observer);
    observer.TrackStarted({0, 0}, 0);
    TrackReader::Result first = reader.Read({0, 0}, 0);
    const CatalogueReading catalogue = CatalogueOfTrackZero(first.data);
    target.TakeCatalogue(catalogue);

    GeometryReport geometry = GeometryFromTrackZero(first.data);
    const bool mayBeFortyTrack = !geometry.fromInfoSector || geometry.geometry.cylinders == 40;
    if (mayBeFortyTrack && IsDoubleStepped(drive, *rate)) {
        geometry.doubleStep = true;
        geometry.geometry.cylinders = 40;
    }
    if (!geometry.doubleStep && geometry.geometry.cylinders == kStandardCylinders) {
        ReadPastStandard(drive, *rate, catalogue, geometry);
    }
    observer.GeometryFound(geometry);
    DiskContents contents(catalogue, geometry.geometry);
    std::vector<std::uint8_t> disk(geometry.geometry.ImageSize());
    std::optional<SecondPass> second = SecondPass::Begin(drive, request, target.Earlier(), *rate,
                                                         geometry, first.data, observer);
    if (second) {
        // A drive that reads flux adds what the earlier pass kept of the disk to what it reads.
        drive.UseEarlierFlux(FluxFilePath(target.Path()));
    }

    PullSummary summary;
    summary.geometry = geometry.geometry;
    summary.rate = *rate;
    summary.onlyFilesKept = target.KeepsOnlyFiles();
    summary.trackZero = first.data;
    summary.drive = drive.Description();
    summary.warnings = drive.Warnings();
    summary.sectorsTotal = geometry.geometry.Tracks() * kSectorsPerTrack;
    for (int track = 0; track < geometry.geometry.Tracks(); ++track) {
        if (cancelRequested()) {
            throw PullCancelled(target.ReplacesAnImage());
        }
        const TrackPosition position = PositionOfLogicalTrack(track, geometry.geometry);
        const int physicalCylinder = geometry.doubleStep ? 2 * position.cylinder
                                                         : position.cylinder;
        const auto inImage = disk.begin() + std::ptrdiff_t(track) * kTrackSize;
        if (second && !second->Rereads(track)) {
            std::ranges::copy(second->EarlierTrack(track), inImage);
            summary.sectorsCopied += kSectorsPerTrack;
            continue;
        }
        if (track > 0) {
            observer.TrackStarted(position, track);
        }
        TrackReader::Result result =
            track == 0 ? first : reader.Read(position, physicalCylinder, !second);
        if (second) {
            auto completed = second->Complete(track, position, physicalCylinder, std::move(result));
            if (const auto* anotherDisk = std::get_if<SecondPassRefusal>(&completed)) {
                // Nothing of the earlier image may stay: the disk is read whole, from track 0
                // again (as read at first), and every track written anew.
                observer.SecondPassRefused(*anotherDisk);
                second.reset();
                drive.ForgetEarlierFlux();
                summary.sectorsCopied = 0;
                summary.unreadable.clear();
                summary.mended.clear();
                track = -1;
                continue;
            }
            result = std::get<TrackReader::Result>(std::move(completed));
        }
        std::ranges::copy(result.data.bytes, inImage);

        TrackOutcome outcome{position, track, result.data.GoodSectors(), result.reads, {}, true};
        for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
            const SectorStatus status = result.data.status[sector - 1];
            const SectorRecovery& how = result.data.recovery[sector - 1];
            if (status == SectorStatus::Ok && how.kind != SectorRecovery::Kind::Read) {
                const MendedSector mended{position, sector, how, target.OffsetOf({track, sector}),
                                          contents.OwnerOf(position, sector)};
                outcome.mended.push_back(mended);
                summary.mended.push_back(mended);
            }
            if (status != SectorStatus::Ok) {
                const BadSector bad{position, sector, status, target.OffsetOf({track, sector}),
                                    contents.OwnerOf(position, sector),
                                    how.kind == SectorRecovery::Kind::Weak};
                observer.BadSectorFound(bad);
                outcome.badSectors.push_back(bad);
                summary.unreadable.push_back(bad);
            }
        }
        summary.sectorsCopied += outcome.goodSectors;
        observer.TrackDone(outcome);
    }
    if (cancelRequested()) {
        throw PullCancelled(target.ReplacesAnImage());
    }
    // A disk that gave nothing must not replace an image that may hold it.
    if (summary.sectorsCopied == 0) {
        throw NothingRead(summary, target.ReplacesAnImage());
    }
    summary.formattedBeyond = FormattedBeyond(drive, *rate, geometry);
    contents.Finish(disk, UnreadableAddresses(summary));
    summary.contents = std::move(contents);
    summary.side1Conventions = reader.Side1ConventionsFound();
    // Before the commit: the list written beside the image keeps the head bytes the earlier
    // pass found, also when this one read no track of side 1.
    if (second) {
        second->Finish(summary);
    }
    PulledDisk pulled = DiskOf(std::move(disk), summary);
    pulled.flux = drive.TakeFlux();
    if (!request.keepFlux) {
        pulled.flux.reset();
    }
    pulled.continuesEarlier = second.has_value();
    const PullTarget::Committed committed = target.Commit(pulled);
    summary.warnings.insert(summary.warnings.end(), committed.warnings.begin(),
                            committed.warnings.end());
    summary.unreadListMissing = committed.unreadListMissing;
    if (committed.fluxBytes) {
        summary.fluxFile = KeptFluxFile{FluxFilePath(target.Path()), *committed.fluxBytes};
    }
    drive.Finish();
    summary.elapsed = std::chrono::steady_clock::now() - started;
    observer.PullFinished(summary);
    return summary;
}

PullSummary PullIntoImage(Drive& drive, const PullRequest& request, const std::string& imagePath,
                          CopyObserver& observer, const std::function<bool()>& cancelRequested,
                          ExistingTarget existing) {
    PullTarget target(imagePath, existing);
    return PullDisk(drive, request, target, observer, cancelRequested);
}
