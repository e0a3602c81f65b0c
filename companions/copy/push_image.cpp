/*
 * Writes a TRD image onto a disk, track by track. PushImage first gives the observer a preview
 * built from the image's first tracks. It then checks the drive's reach and write protection, and
 * settles the rate from what cylinder 0 already holds. For each logical track it maps the track to
 * a cylinder and side, then formats, writes and reads it back through WriteAndVerify, up to
 * kTriesPerTrack times. The first track that never verifies ends the loop and is recorded as
 * failedTrack; drive.Finish runs both after the loop and on cancel.
 */
#include "push_image.h"

#include "copy_messages.h"
#include "format_headers.h"
#include "rate_probe.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace {

// Counts the first attempt too, so a track gets at most two retries before the push stops there.
constexpr int kTriesPerTrack = 3;

bool AllWritten(const std::array<SectorStatus, kSectorsPerTrack>& status) {
    return std::ranges::all_of(status, [](SectorStatus s) { return s == SectorStatus::Ok; });
}

// Formatting first gives the sector headers the ID cylinder and head bytes of the address. A write
// with any sector not Ok gives up before the read-back. The track counts only when every sector
// reads back good and the bytes equal the image's.
bool WriteAndVerify(Drive& drive, const TrackAddress& address, DataRate rate,
                    std::span<const std::uint8_t, kTrackSize> data) {
    drive.FormatTrack(address.physicalCylinder, address.side, rate, FormatHeaders(address.idCylinder, address.idHead));
    if (!AllWritten(drive.WriteTrack(address, rate, data))) {
        return false;
    }
    const TrackData back = drive.ReadTrack(address, rate);
    return back.GoodSectors() == kSectorsPerTrack && std::ranges::equal(back.bytes, data);
}

// The tracks up to the end of the last BASIC file, for its autostart line, and no further:
// reading the whole image would cost a push more than the catalogue does.
int TracksForAutostartLines(const Catalogue& catalogue, const DiskGeometry& geometry) {
    // Track 0 always counts, as the catalogue lives there.
    int tracks = 1;
    for (const CatalogueEntry& entry : catalogue.entries) {
        if (entry.type == 'B' && !entry.Deleted()) {
            // Rounds the end sector up to whole tracks: with 16 sectors per track, an end of 17
            // gives (17 + 15) / 16 = 2 tracks.
            tracks = std::max(tracks, (entry.EndDiskSector() + kSectorsPerTrack - 1) /
                                          kSectorsPerTrack);
        }
    }
    // The cap keeps a catalogue that points past a cut image from reading beyond its last track.
    return std::min(tracks, geometry.Tracks());
}

std::span<std::uint8_t, kTrackSize> Track(std::vector<std::uint8_t>& image, int logicalTrack) {
    // The buffer must already hold at least logicalTrack + 1 tracks, or the fixed-size subspan
    // runs past its end.
    return std::span(image).subspan(std::size_t(logicalTrack) * kTrackSize).first<kTrackSize>();
}

PushPreview PreviewOf(const TrdImageFile& image) {
    PushPreview preview;
    // Track 0 is read on its own first, because the catalogue in it decides how many more tracks
    // the preview needs.
    preview.image.resize(kTrackSize);
    image.ReadTrack(0, Track(preview.image, 0));
    // An image file holds every sector, so its catalogue is always whole.
    preview.catalogue =
        std::get<Catalogue>(ReadCatalogue(Track(preview.image, 0), SectorsRead().set()));
    const int tracks = TracksForAutostartLines(preview.catalogue, image.Geometry());
    // resize keeps the prefix, so track 0's bytes stay where they were read.
    preview.image.resize(std::size_t(tracks) * kTrackSize);
    for (int track = 1; track < tracks; ++track) {
        image.ReadTrack(track, Track(preview.image, track));
    }
    preview.warnings = CheckConsistency(preview.catalogue, image.Geometry());
    // Cut files are only looked for when the checks found a catalogue at all.
    if (!FindsNoCatalogue(preview.warnings)) {
        preview.filesCut = FilesPastTheEnd(preview.catalogue, image.Geometry());
    }
    if (!preview.filesCut.empty()) {
        // One warning names them all: the image was cut short, most often at 80 cylinders.
        std::erase_if(preview.warnings, [](const CatalogueWarning& warning) {
            return warning.finding == CheckFinding::PastDiskEnd;
        });
    }
    preview.laidOutFromScl = image.LaidOutFromScl();
    preview.imageWarnings = image.Warnings();
    return preview;
}

} // namespace

std::vector<std::string> FilesPastTheEnd(const Catalogue& catalogue,
                                         const DiskGeometry& geometry) {
    std::vector<std::string> cut;
    for (const CatalogueEntry& entry : catalogue.entries) {
        if (!entry.Deleted() && entry.EndDiskSector() > geometry.Tracks() * kSectorsPerTrack) {
            cut.push_back(ShownName(entry));
        }
    }
    return cut;
}

PushSummary PushImage(Drive& drive, const TrdImageFile& image, const PushRequest& request,
                      CopyObserver& observer, const std::function<bool()>& cancelRequested) {
    const auto started = std::chrono::steady_clock::now();
    observer.PushPreviewed(PreviewOf(image));
    // Both refusals come after the preview, so the user still sees the image's contents, and
    // before any track is written.
    if (image.Geometry().cylinders > drive.CylindersReachable()) {
        throw CylindersOutOfReach(image.Geometry().cylinders, drive.CylindersReachable());
    }
    if (drive.IsWriteProtected()) {
        throw WriteProtectedBeforeWriting();
    }
    // A rate found on cylinder 0 wins over the asked one, so the new tracks match the disk's
    // existing format.
    const auto recorded = FindRecordedRate(drive, request.rate);
    DataRate rate = request.rate;
    if (recorded) {
        rate = *recorded;
        observer.RateFound(request.rate, rate);
    } else {
        // A disk TR-DOS can read, whatever rate was asked for a blank one.
        rate = request.rate == DataRate::Kbps500 ? DataRate::Kbps250 : request.rate;
        observer.BlankDisk({request.rate, rate, drive.FindOtherFormat(0, 0)});
    }
    // The geometry counts as from the info sector only when the image reports no geometry problem;
    // otherwise it is marked as taken from the image size.
    GeometryReport geometry{image.Geometry(), image.GeometryProblem().empty(), image.DiskType(),
                            image.GeometryProblem()};
    geometry.fromImageSize = !geometry.fromInfoSector;
    geometry.typeCylinders = image.TypeCylinders();
    geometry.written = true;
    // Set only for a short image; the tracks past TracksHeld are the ones emptyTracks counts
    // below.
    if (image.TracksHeld() < image.Geometry().Tracks()) {
        geometry.tracksInImage = image.TracksHeld();
    }
    observer.GeometryFound(geometry);

    PushSummary summary;
    summary.geometry = image.Geometry();
    summary.tracksTotal = image.Geometry().Tracks();
    summary.rate = rate;
    summary.convention = request.head;
    summary.drive = drive.Description();
    for (int track = 0; track < image.Geometry().Tracks(); ++track) {
        if (cancelRequested()) {
            drive.Finish();
            throw PushCancelled(track, summary.tracksTotal);
        }
        const TrackPosition position = PositionOfLogicalTrack(track, image.Geometry());
        // The physical cylinder is also written as the ID cylinder; only the head byte depends on
        // the requested convention.
        const TrackAddress address{position.cylinder, position.side, position.cylinder,
                                   HeadByte(request.head, position.side)};
        observer.TrackStarted(position, track);
        std::array<std::uint8_t, kTrackSize> data;
        image.ReadTrack(track, data);
        TrackOutcome outcome{position, track, 0, 1, {}, false};
        // The loop ends at the first verified attempt. Retry reports how many tries have already
        // failed, so the second attempt reports 1.
        for (int attempt = 1; attempt <= kTriesPerTrack && !outcome.verified; ++attempt) {
            if (attempt > 1) {
                observer.Retry(position, attempt - 1, false);
            }
            outcome.tries = attempt;
            outcome.verified = WriteAndVerify(drive, address, rate, data);
        }
        // Verification is all-or-nothing per track, so a failed track reports no good sectors,
        // even if some were written.
        outcome.goodSectors = outcome.verified ? kSectorsPerTrack : 0;
        observer.TrackDone(outcome);
        if (!outcome.verified) {
            summary.failedTrack = position;
            break;
        }
        ++summary.tracksWritten;
        // Counts the tracks written past what the image holds.
        summary.emptyTracks += track >= image.TracksHeld() ? 1 : 0;
    }
    // Reached both after the last track and after a track that failed to verify.
    drive.Finish();
    summary.elapsed = std::chrono::steady_clock::now() - started;
    observer.PushFinished(summary);
    return summary;
}
