#pragma once

#include "catalogue.h"
#include "catalogue_checks.h"
#include "data_rate.h"
#include "disk_contents.h"
#include "drive.h"
#include "exit_code.h"
#include "head_convention.h"
#include "track_layout.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A sector that could not be read, and where its (zero-filled) bytes sit in the image: nowhere
// in an SCL image when no file held it.
struct BadSector {
    TrackPosition track;
    int sector = 1;
    SectorStatus status = SectorStatus::NotFound;
    std::optional<std::size_t> imageOffset{};
    std::string owner{}; // what it held, by the catalogue; empty without one
};

struct GeometryReport {
    DiskGeometry geometry;
    bool fromInfoSector = false;
    std::uint8_t diskType = 0;
    std::string problem{}; // why the default geometry is used, when it is
    bool doubleStep = false;
    // Push: the tracks the image holds, when it is shorter than its disk type.
    std::optional<int> tracksInImage{};
    // A disk formatted past the 80 cylinders its type says (disk_extent.h): those 80, and
    // the files that lie past the cylinders the drive reaches, which are cut short.
    std::optional<int> typeCylinders{};
    std::vector<std::string> filesPastReach{};
    int reach = kMostCylinders;
    // Push: the geometry is the one the image is written as.
    bool written = false;
    // Push: the geometry is the one the image's size gives; `problem` says why its type byte
    // doesn't.
    bool fromImageSize = false;
};

// Push: what the image about to be written holds, shown before the disk is touched, so that
// the user sees which disk it is. The consistency checks' findings are warnings: the push
// goes on.
struct PushPreview {
    Catalogue catalogue;
    // The image's first tracks in .trd order, as far as its BASIC files reach: their autostart
    // lines are kept in the files themselves.
    std::vector<std::uint8_t> image;
    std::vector<CatalogueWarning> warnings;
    bool laidOutFromScl = false;
    // What the image file's reading forgave or took it for (TrdImageFile::Warnings).
    std::vector<std::string> imageWarnings{};
    // The files that run past the image's end (FilesPastTheEnd): one warning names them.
    std::vector<std::string> filesCut{};
};

// Push: a disk without TR-DOS headers, formatted at `used` because no TR-DOS machine reads a
// disk at 500 kbit/s even where that was asked. `former` is what it was formatted as before,
// when anything.
struct BlankDiskReport {
    DataRate asked = DataRate::Kbps250;
    DataRate used = DataRate::Kbps250;
    std::optional<OtherTrackFormat> former{};
};

struct TrackOutcome {
    TrackPosition position;
    int logicalTrack = 0;
    int goodSectors = 0;
    int tries = 1;
    std::vector<BadSector> badSectors; // pull
    bool verified = true;              // push
};

// A pull over an image whose earlier pull left sectors unreadable, of the same disk: it reads
// again only track 0 (to tell the disk is the same) and the tracks holding those sectors, and
// keeps the rest from the earlier image.
struct SecondPassPlan {
    int sectorsListed = 0;
    int sectorsCompared = 0; // of track 0, good in both passes and alike
    std::vector<TrackPosition> tracksToRead; // in the order they are read, track 0 first
    std::vector<TrackPosition> tracksKept;
};

// Why a pull over an image with a list of unreadable sectors is an ordinary one after all.
struct SecondPassRefusal {
    bool differentDisk = false; // else the earlier image or its list could not be used
    std::string reason;         // in words for the user
    // Found on a track the pass read again, after it had begun: the pull starts again from
    // track 0, as an ordinary one, and what the pass read is dropped.
    bool startsOver = false;
};

struct SecondPassReport {
    int tracksRead = 0;
    int tracksKept = 0;
    int sectorsListed = 0;
    int recovered = 0; // listed sectors that read this time
    int remaining = 0;
};

// The file a pull left beside the image with every revolution a flux board read.
struct KeptFluxFile {
    std::string path;
    std::size_t bytes = 0;
};

struct PullSummary {
    DiskGeometry geometry;
    int sectorsTotal = 0;
    int sectorsCopied = 0;
    std::vector<BadSector> unreadable;
    DataRate rate = DataRate::Kbps250;
    // Head byte conventions the second side was found in (empty for one-sided disks).
    std::vector<HeadConvention> side1Conventions;
    // How far the disk's headers reach, when that is beyond what its disk-info sector says
    // (the image keeps to the info sector).
    std::optional<DiskGeometry> formattedBeyond;
    std::chrono::steady_clock::duration elapsed{};
    std::optional<SecondPassReport> secondPass; // when the pull continued an earlier one
    // What went wrong beside the image once it stood: said, but the image is kept.
    std::vector<std::string> warnings;
    // The list of unreadable sectors could not be written beside the image (a warning says
    // why): the next pull into it reads the whole disk again.
    bool unreadListMissing = false;
    DiskContents contents; // the files, and what the unreadable sectors cost them
    // An SCL image: it keeps the catalogued files, not the disk's sectors, so an unreadable
    // sector has no offset in it and no list of them is kept for a second pass.
    bool onlyFilesKept = false;
    // Track 0 as this pull read it: a box of disks tells the next disk from this one by it.
    TrackData trackZero{};
    std::optional<KeptFluxFile> fluxFile{};
    std::string drive{}; // Drive::Description, when there is one
};

struct PushSummary {
    DiskGeometry geometry;
    int tracksTotal = 0;
    int tracksWritten = 0;
    std::optional<TrackPosition> failedTrack;
    DataRate rate = DataRate::Kbps250;
    HeadConvention convention = HeadConvention::TrDos;
    int emptyTracks = 0; // written empty: a short image holds no bytes for them
    std::chrono::steady_clock::duration elapsed{};
    std::string drive{}; // Drive::Description, when there is one
};

// BoxDisk::files of a disk whose track 0 holds no TR-DOS catalogue (a blank formatted disk, a
// disk with its own loader): neither its label nor its count of files means anything.
inline constexpr int kNoTrDosCatalogue = -1;

// One disk of a box of disks (disk_box.h), as the box's record lists it.
struct BoxDisk {
    int number = 1;
    std::string image;   // the image's file name, without folder
    std::string label{}; // the disk's label, often its title; empty without one
    int files = 0;       // or kNoTrDosCatalogue
    int unreadable = 0;
    std::vector<std::string> damaged{}; // the files a bad sector hurt
    ExitCode code = ExitCode::Done;     // Done, Incomplete, or why the disk gave no image
    std::string failure{};              // what went wrong, when the disk gave no image
};

// What a copy reports while it runs: the console reporter prints it, the progress window
// shows it. An observer overrides only the events it uses.
class CopyObserver {
public:
    virtual ~CopyObserver() = default;

    virtual void PushPreviewed(const PushPreview& /*preview*/) {}
    virtual void RateFound(DataRate /*asked*/, DataRate /*found*/) {}
    virtual void BlankDisk(const BlankDiskReport& /*report*/) {}
    virtual void GeometryFound(const GeometryReport& /*report*/) {}
    virtual void SecondPassPlanned(const SecondPassPlan& /*plan*/) {}
    virtual void SecondPassRefused(const SecondPassRefusal& /*refusal*/) {}
    virtual void HeadConventionFound(HeadConvention /*asked*/, HeadConvention /*found*/) {}
    virtual void TrackStarted(TrackPosition /*position*/, int /*logicalTrack*/) {}
    virtual void Retry(TrackPosition /*position*/, int /*attempt*/, bool /*afterReseek*/) {}
    virtual void BadSectorFound(const BadSector& /*sector*/) {}
    virtual void TrackDone(const TrackOutcome& /*outcome*/) {}
    virtual void PullFinished(const PullSummary& /*summary*/) {}
    virtual void PushFinished(const PushSummary& /*summary*/) {}

    // A box of disks: waiting for the next disk, which goes to `image` (a file name); the
    // drive has no disk in it when `driveEmpty`.
    virtual void BoxWaiting(const std::string& /*image*/, bool /*driveEmpty*/) {}
    // The disk put in has the track 0 of the one read last: it is read only when asked.
    virtual void SameDiskInDrive(const std::string& /*image*/) {}
    // A next disk is being read into `image`; its pull's events follow.
    virtual void BoxDiskStarted(int /*number*/, const std::string& /*image*/) {}
    virtual void BoxDiskDone(const BoxDisk& /*disk*/) {}
    virtual void BoxFinished(const std::vector<BoxDisk>& /*disks*/, ExitCode /*code*/) {}
};
