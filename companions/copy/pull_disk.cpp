#include "pull_disk.h"

#include "copy_messages.h"
#include "disk_info_sector.h"
#include "rate_probe.h"
#include "second_pass.h"
#include "track_reader.h"

#include <variant>

namespace {

GeometryReport GeometryFromTrackZero(TrackData& trackZero) {
    GeometryReport report;
    if (trackZero.status[kInfoSectorNumber - 1] != SectorStatus::Ok) {
        report.geometry = kDefaultGeometry;
        report.problem = "служебный сектор (дорожка 0, сектор 9) не читается";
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

} // namespace

PullSummary PullDisk(Drive& drive, const PullRequest& request, AtomicTrdWriter& image,
                     CopyObserver& observer, const std::function<bool()>& cancelRequested) {
    const auto started = std::chrono::steady_clock::now();
    const auto rate = FindRecordedRate(drive, request.rate);
    if (!rate) {
        throw NothingReadableAtAnyRate();
    }
    observer.RateFound(request.rate, *rate);

    TrackReader reader(drive, *rate, request.head, observer);
    observer.TrackStarted({0, 0}, 0);
    TrackReader::Result first = reader.Read({0, 0}, 0);

    GeometryReport geometry = GeometryFromTrackZero(first.data);
    const bool mayBeFortyTrack = !geometry.fromInfoSector || geometry.geometry.cylinders == 40;
    if (mayBeFortyTrack && IsDoubleStepped(drive, *rate)) {
        geometry.doubleStep = true;
        geometry.geometry.cylinders = 40;
    }
    observer.GeometryFound(geometry);
    std::optional<SecondPass> second =
        SecondPass::Begin(drive, request, *rate, geometry, first.data, observer);

    PullSummary summary;
    summary.geometry = geometry.geometry;
    summary.rate = *rate;
    summary.sectorsTotal = geometry.geometry.Tracks() * kSectorsPerTrack;
    for (int track = 0; track < geometry.geometry.Tracks(); ++track) {
        if (cancelRequested()) {
            throw PullCancelled();
        }
        const TrackPosition position = PositionOfLogicalTrack(track, geometry.geometry);
        const int physicalCylinder = geometry.doubleStep ? 2 * position.cylinder
                                                         : position.cylinder;
        if (second && !second->Rereads(track)) {
            image.WriteTrack(track, second->EarlierTrack(track));
            summary.sectorsCopied += kSectorsPerTrack;
            continue;
        }
        if (track > 0) {
            observer.TrackStarted(position, track);
        }
        TrackReader::Result result =
            track == 0 ? first : reader.Read(position, physicalCylinder, !second);
        if (second) {
            result = second->Complete(track, position, physicalCylinder, std::move(result));
        }
        image.WriteTrack(track, result.data.bytes);

        TrackOutcome outcome{position, track, result.data.GoodSectors(), result.reads, {}, true};
        for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
            const SectorStatus status = result.data.status[sector - 1];
            if (status != SectorStatus::Ok) {
                const BadSector bad{position, sector, status,
                                    ImageOffset(position, sector, geometry.geometry)};
                observer.BadSectorFound(bad);
                outcome.badSectors.push_back(bad);
                summary.unreadable.push_back(bad);
            }
        }
        summary.sectorsCopied += outcome.goodSectors;
        observer.TrackDone(outcome);
    }
    if (cancelRequested()) {
        throw PullCancelled();
    }
    image.Commit();
    drive.Finish();
    summary.side1Conventions = reader.Side1ConventionsFound();
    if (second) {
        second->Finish(summary);
    }
    summary.elapsed = std::chrono::steady_clock::now() - started;
    observer.PullFinished(summary);
    return summary;
}
