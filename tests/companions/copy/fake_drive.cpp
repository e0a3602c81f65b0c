/*
 * FakeDrive keeps a map of tracks keyed by (physical cylinder, side). Format fills it from a
 * TestDisk and .trd bytes, and FormatTrack and WriteTrack change it. FindSectorHeader and
 * ReadTrack answer only at the recorded rate and count every call for tests to inspect. Each read
 * counts down a sector's CRC failures, so repeated reads can change the result. RecordingObserver
 * turns each event into a short text line in events, which Saw and SawStart search.
 */
#include "fake_drive.h"

#include "copy_messages.h"

#include <algorithm>

void FakeDrive::Format(const TestDisk& disk, const std::vector<std::uint8_t>& contents) {
    recordedRate = disk.rate;
    for (int track = 0; track < disk.geometry.Tracks(); ++track) {
        const TrackPosition position = PositionOfLogicalTrack(track, disk.geometry);
        // The map key uses the cylinder the disk places this track on, while the header keeps the
        // logical cylinder, so a read must name both to succeed.
        Track& t = tracks[{disk.PhysicalCylinder(position.cylinder), position.side}];
        t.idCylinder = position.cylinder;
        t.idHead = HeadByte(disk.convention, position.side);
        for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
            t.present[sector - 1] = !disk.IsMissing(position.cylinder, position.side, sector);
            // -1 means the sector never reads and 0 means it reads at once; tests can raise the
            // count afterwards, such as to 9.
            t.crcFailuresLeft[sector - 1] =
                disk.HasCrcError(position.cylinder, position.side, sector) ? -1 : 0;
        }
        // Logical track n takes bytes n*kTrackSize onward, so contents must hold
        // Tracks()*kTrackSize bytes.
        std::copy_n(contents.begin() + track * kTrackSize, kTrackSize, t.bytes.begin());
    }
}

std::optional<SectorId> FakeDrive::FindSectorHeader(int physicalCylinder, int side,
                                                    DataRate rate) {
    // Logged before the rate and track checks, so searches that find nothing are recorded too.
    headerSearches.push_back({physicalCylinder, side});
    const auto found = tracks.find({physicalCylinder, side});
    if (rate != recordedRate || found == tracks.end()) {
        return std::nullopt;
    }
    // Sector 1 is always reported, with the ID cylinder and head the track was formatted with.
    return SectorId{found->second.idCylinder, found->second.idHead, 1};
}

TrackData FakeDrive::ReadTrack(const TrackAddress& address, DataRate rate) {
    // Counted even when the read below returns nothing.
    ++trackReads;
    ++readsOfTrack[{address.physicalCylinder, address.side}];
    TrackData data;
    // Absent sectors, a wrong rate and a mismatched ID all leave every sector NotFound.
    data.status.fill(SectorStatus::NotFound);
    const auto found = tracks.find({address.physicalCylinder, address.side});
    if (rate != recordedRate || found == tracks.end()) {
        return data;
    }
    Track& track = found->second;
    if (track.idCylinder != address.idCylinder || track.idHead != address.idHead) {
        return data;
    }
    data.bytes = track.bytes;
    for (int i = 0; i < kSectorsPerTrack; ++i) {
        if (!track.present[i]) {
            continue;
        }
        int& failuresLeft = track.crcFailuresLeft[i];
        // With a count of 9, reads 1 to 9 give CrcError and read 10 gives Ok; a negative count
        // never changes, so that sector always fails.
        data.status[i] = failuresLeft == 0 ? SectorStatus::Ok : SectorStatus::CrcError;
        failuresLeft -= failuresLeft > 0 ? 1 : 0;
    }
    return data;
}

void FakeDrive::FormatTrack(int physicalCylinder, int side, DataRate rate,
                            std::span<const SectorId> headers) {
    ++formats;
    lastFormatRate = rate;
    // Later reads must use this rate, so reformatting moves the whole disk to it.
    recordedRate = rate;
    Track& track = tracks[{physicalCylinder, side}];
    // Clears bytes, presence and CRC counts; headers must hold at least one entry, each with a
    // sector from 1 to kSectorsPerTrack.
    track = Track{};
    track.idCylinder = headers.front().cylinder;
    track.idHead = headers.front().head;
    for (const SectorId& id : headers) {
        track.present[id.sector - 1] = true;
    }
}

std::array<SectorStatus, kSectorsPerTrack>
FakeDrive::WriteTrack(const TrackAddress& address, DataRate,
                      std::span<const std::uint8_t, kTrackSize> data) {
    std::array<SectorStatus, kSectorsPerTrack> status{};
    const std::pair<int, int> key{address.physicalCylinder, address.side};
    // Tracks listed here keep their old bytes, though the call still reports statuses as if
    // written; tracks[key] creates an empty track if none exists.
    if (std::ranges::find(writesThatDoNotStick, key) == writesThatDoNotStick.end()) {
        std::ranges::copy(data, tracks[key].bytes.begin());
    }
    return status;
}

namespace {

std::string Kbit(DataRate rate) { return std::to_string(KbitPerSecond(rate)); }

std::string Head(HeadConvention convention) {
    // Only TrDos gives "0"; every other convention gives "1".
    return convention == HeadConvention::TrDos ? "0" : "1";
}

std::string Where(TrackPosition position) {
    // Gives "cylinder/side", for example "10/0".
    return std::to_string(position.cylinder) + "/" + std::to_string(position.side);
}

} // namespace

void RecordingObserver::RateFound(DataRate asked, DataRate found) {
    events.push_back("rate asked " + Kbit(asked) + " found " + Kbit(found));
}

void RecordingObserver::BlankDisk(const BlankDiskReport& report) {
    events.push_back("blank at " + Kbit(report.used));
}

void RecordingObserver::GeometryFound(const GeometryReport& report) {
    events.push_back("geometry " + std::to_string(report.geometry.cylinders) + "x" +
                     std::to_string(report.geometry.sides) +
                     (report.fromInfoSector ? " from info" : " default") +
                     (report.doubleStep ? " double step" : ""));
}

void RecordingObserver::SecondPassPlanned(const SecondPassPlan& plan) {
    events.push_back("second pass reads " + std::to_string(plan.tracksToRead.size()) + " keeps " +
                     std::to_string(plan.tracksKept.size()) + " compared " +
                     std::to_string(plan.sectorsCompared));
}

void RecordingObserver::SecondPassRefused(const SecondPassRefusal& refusal) {
    events.push_back("second pass refused: " + SecondPassRefusedLine(refusal));
}

void RecordingObserver::HeadConventionFound(HeadConvention asked, HeadConvention found) {
    events.push_back("head asked " + Head(asked) + " found " + Head(found));
}

void RecordingObserver::Retry(TrackPosition position, int attempt, bool afterReseek) {
    events.push_back("retry " + Where(position) + " #" + std::to_string(attempt) +
                     (afterReseek ? " after reseek" : ""));
}

void RecordingObserver::BadSectorFound(const BadSector& sector) {
    events.push_back("bad " + Where(sector.track) + " sector " + std::to_string(sector.sector));
}

void RecordingObserver::TrackDone(const TrackOutcome& outcome) {
    // " unverified" is appended only when the outcome was not verified.
    events.push_back("done " + Where(outcome.position) + " good " +
                     std::to_string(outcome.goodSectors) + " tries " +
                     std::to_string(outcome.tries) + (outcome.verified ? "" : " unverified"));
}

bool RecordingObserver::Saw(const std::string& event) const {
    return std::ranges::find(events, event) != events.end();
}

bool RecordingObserver::SawStart(const std::string& start) const {
    // Prefix match, for example SawStart("second pass refused: ") finds any refusal, whatever its
    // reason.
    return std::ranges::any_of(events, [&](const std::string& e) { return e.starts_with(start); });
}
