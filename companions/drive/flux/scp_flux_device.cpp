/*
 * Serves a drive's flux from an SCP file. Each call is first paced as a real drive would take it.
 * A read returns revolutions from one of three sources: the revolution written to that track since
 * the file was loaded, else the file's own revolutions decoded from its bytes, else blank flux
 * with index pulses only. Successive reads of a track rotate through its stored revolutions,
 * tracked in next_. Writes stay in written_ until Finish rebuilds the whole image and replaces the
 * file. Load runs at construction and on every disk change; it checks the file and drops all
 * pending writes and read positions.
 */
#include "scp_flux_device.h"

#include "flux_drive_messages.h"
#include "revolutions.h"
#include "scp_writer.h"
#include "stand_in_file_messages.h"
#include "system_error_text.h"

#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr std::chrono::nanoseconds kTurnAt300Rpm = std::chrono::milliseconds(200);
constexpr std::chrono::nanoseconds kTurnAt360Rpm{166'666'667};

// A blank track turns all the same: its index passes once a revolution.
TrackFlux Blank(int revolutions, std::uint64_t turn) {
    TrackFlux blank;
    blank.ticksPerSecond = kScpTicksPerSecond;
    for (int index = 0; index <= revolutions; ++index) {
        blank.indexes.push_back(std::uint64_t(index) * turn);
    }
    blank.duration = blank.indexes.back();
    return blank;
}

} // namespace

bool IsScpFile(const std::string& path) {
    // O_NONBLOCK keeps open from waiting on special files such as a FIFO; any failure to open
    // simply means "not an SCP file".
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char signature[3] = {};
    // A file shorter than three bytes gives a short read and counts as not SCP.
    const bool scp = read(fd, signature, sizeof signature) == 3 && signature[0] == 'S' &&
                     signature[1] == 'C' && signature[2] == 'P';
    close(fd);
    return scp;
}

ScpFluxDevice::ScpFluxDevice(DriveLetter letter, const std::string& path, DriveUse use,
                             StandInPace pace)
    : file_(letter, path, kLargestScpFile), use_(use), pace_(std::move(pace)) {
    Load();
}

std::vector<std::string> ScpFluxDevice::Warnings() const {
    std::vector<std::string> warnings;
    for (const std::string& forgiven : contents_.file.warnings) {
        warnings.push_back(FluxStandInForgiven(file_.Letter(), file_.GivenPath(), forgiven));
    }
    return warnings;
}

void ScpFluxDevice::Load() {
    // The check comes before anything is replaced, so a malformed file throws with the previous
    // contents_ and bytes_ untouched and without Taken being called.
    StandInFile::Contents file = file_.Take();
    auto checked = CheckScp(file.bytes);
    if (const auto* problem = std::get_if<ScpProblem>(&checked)) {
        throw FluxStandInMalformed(file_.Letter(), file_.GivenPath(), problem->reason);
    }
    contents_ = std::get<ScpContents>(std::move(checked));
    bytes_ = std::move(file.bytes);
    // New contents make any written tracks and read positions meaningless.
    written_.clear();
    next_.clear();
    file_.Taken();
}

std::vector<TrackFlux> ScpFluxDevice::Revolutions(int track) const {
    std::vector<TrackFlux> revolutions;
    // A written track answers with its single written revolution only, whatever the file holds
    // there.
    if (const auto written = written_.find(track); written != written_.end()) {
        revolutions.push_back(written->second);
        return revolutions;
    }
    const auto flux = ReadScpTrack(bytes_, contents_, track);
    if (!flux) {
        return revolutions;
    }
    return EachRevolution(*flux);
}

TrackFlux ScpFluxDevice::Read(int cylinder, int side, int revolutions) {
    pace_.WaitOneTrack();
    const int track = cylinder * 2 + side;
    const std::vector<TrackFlux> stored =
        track < kScpTracks ? Revolutions(track) : std::vector<TrackFlux>{};
    // Multiplying before dividing keeps the turn's length in SCP ticks from losing precision.
    const auto turn = std::uint64_t(Revolution().count()) * kScpTicksPerSecond / 1'000'000'000;
    if (stored.empty()) {
        return Blank(revolutions, turn);
    }
    // The file's revolutions round and round, each read going on from where the last one
    // stopped, as the disk turns on under the head.
    std::size_t& next = next_[track];
    // Example: with 3 stored revolutions, next at 2 and 2 revolutions asked for, revolutions 2 and
    // 0 are joined. next becomes 4, so the following read starts at 4 % 3 = 1.
    TrackFlux capture = stored[next % stored.size()];
    for (int more = 1; more < revolutions; ++more) {
        AppendRevolutions(capture, stored[(next + std::size_t(more)) % stored.size()]);
    }
    next += std::size_t(revolutions);
    return capture;
}

TrackFlux ScpFluxDevice::ReadFor(int cylinder, int side, std::chrono::nanoseconds length) {
    const auto turn = Revolution();
    // The division rounds up: 1.5 turns asks for 2 revolutions, exactly one turn asks for 1.
    return Read(cylinder, side, int((length + turn - std::chrono::nanoseconds(1)) / turn));
}

void ScpFluxDevice::Write(int cylinder, int side, const TrackFlux& revolution) {
    if (use_ == DriveUse::Read) {
        throw std::logic_error("a flux stand-in opened to be read is being written");
    }
    pace_.WaitOneTrack();
    file_.CheckStillInDrive();
    const int track = cylinder * 2 + side;
    if (track >= kScpTracks) {
        throw TrackPastTheFluxFile(file_.Letter(), file_.GivenPath(), cylinder);
    }
    // The revolution is resampled to the SCP clock and cut at the index, so one revolution is
    // stored. Erasing next_ makes later reads start that track afresh.
    written_[track] = UpToTheIndex(AtSampleClock(revolution, kScpTicksPerSecond));
    next_.erase(track);
}

std::chrono::nanoseconds ScpFluxDevice::Revolution() {
    return (contents_.flags & kScp360Rpm) != 0 ? kTurnAt360Rpm : kTurnAt300Rpm;
}

void ScpFluxDevice::Finish() {
    if (written_.empty()) {
        return;
    }
    ScpImage image;
    image.diskType = contents_.diskType;
    image.flags = contents_.flags;
    // Every slot is filled, with unchanged tracks re-read from the original bytes, so the new file
    // holds the whole disk.
    for (int track = 0; track < kScpTracks; ++track) {
        if (const auto written = written_.find(track); written != written_.end()) {
            image.tracks[std::size_t(track)] = written->second;
        } else {
            image.tracks[std::size_t(track)] = ReadScpTrack(bytes_, contents_, track);
        }
    }
    // The new file is written beside the old one, flushed, then put in place. A nonzero error
    // throws and leaves written_ as it is, so a later Finish still has the writes.
    const std::vector<std::uint8_t> bytes = WriteScp(image, std::time(nullptr));
    int error = 0;
    const auto copy = file_.CopyBeside(bytes, error);
    if (copy) {
        error = copy->Flush();
    }
    if (error == 0 && copy) {
        error = file_.PutInPlace(*copy);
    }
    if (error != 0) {
        throw StandInNotSaved(file_.Letter(), file_.Path(), SystemErrorText(error), error);
    }
    written_.clear();
}

DiskChange ScpFluxDevice::CheckDiskChange() {
    return file_.CheckDiskChange([this] { Load(); });
}
