#pragma once

#include "copy_events.h"
#include "drive.h"
#include "earlier_pull.h"
#include "persistent_track_reader.h"
#include "pull_disk.h"
#include "track_reader.h"

#include <optional>
#include <span>
#include <variant>
#include <vector>

// A pull that continues an earlier one of the same disk: only track 0 and the tracks holding
// sectors the earlier pull could not read are read again, those with more effort, and every
// sector keeps the good data of either pass. A sector good in the earlier image is never
// replaced by worse data. Where both passes read a sector well but differently, on any track
// read again, the disk is another one that shares track 0 with the first (a copy of it changed
// later): the pass ends there, and the pull must read the whole disk as an ordinary one.
class SecondPass {
public:
    // Decides once track 0 has been read: a second pass when the target held a usable earlier
    // pull (`lookup`) whose image has the size of this disk's and whose track 0 agrees with this
    // one in every sector both read, among them enough that hold data to tell this disk from
    // another. Tells the observer the plan, or why the image will be replaced instead.
    static std::optional<SecondPass> Begin(Drive& drive, const PullRequest& request,
                                           const EarlierPullLookup& lookup, DataRate rate,
                                           const GeometryReport& geometry,
                                           const TrackData& trackZero, CopyObserver& observer);

    // Whether the track is read again; the others keep the earlier image's bytes.
    bool Rereads(int logicalTrack) const;
    std::span<const std::uint8_t, kTrackSize> EarlierTrack(int logicalTrack) const;

    // A track read again (once, or with retries for track 0): reads harder while its listed
    // sectors are still bad, then merges it with the earlier image sector by sector. The
    // statuses then say what the image holds. When a sector good in both passes differs, the
    // disk is another one: why, instead of the track.
    std::variant<TrackReader::Result, SecondPassRefusal> Complete(int logicalTrack,
                                                                  TrackPosition position,
                                                                  int physicalCylinder,
                                                                  TrackReader::Result fresh);

    // Adds what the pass did to the summary, and the head bytes the earlier pass found.
    void Finish(PullSummary& summary) const;

private:
    SecondPass(Drive& drive, const PullRequest& request, DataRate rate,
               const GeometryReport& geometry, const EarlierPull& earlier, CopyObserver& observer);

    std::array<bool, kSectorsPerTrack> Listed(int logicalTrack) const;
    std::optional<int> CylinderAbove(TrackPosition position) const;
    std::optional<int> SectorThatDiffers(int logicalTrack, const TrackData& fresh) const;
    void Merge(int logicalTrack, TrackData& fresh);

    const EarlierPull* earlier_;
    GeometryReport geometry_;
    PersistentTrackReader persistent_;
    SecondPassReport report_;
};
