#pragma once

#include "copy_events.h"

#include <cstdio>
#include <string>
#include <vector>

// Prints a copy's progress in Russian: a few lines about the disk, one line per track,
// a summary at the end. Progress goes to one stream, failures to another; every line is
// flushed at once, so whoever reads the output sees it while the copy runs.
class ConsoleReporter final : public CopyObserver {
public:
    ConsoleReporter(std::FILE* progress, std::FILE* errors);

    void PushPreviewed(const PushPreview& preview) override;
    void RateFound(DataRate asked, DataRate found) override;
    void BlankDisk(const BlankDiskReport& report) override;
    void GeometryFound(const GeometryReport& report) override;
    void SecondPassPlanned(const SecondPassPlan& plan) override;
    void SecondPassRefused(const SecondPassRefusal& refusal) override;
    void HeadConventionFound(HeadConvention asked, HeadConvention found) override;
    void TrackDone(const TrackOutcome& outcome) override;
    void PullFinished(const PullSummary& summary) override;
    void PushFinished(const PushSummary& summary) override;
    void BoxWaiting(const std::string& image, bool driveEmpty) override;
    void SameDiskInDrive(const std::string& image) override;
    void BoxDiskStarted(int number, const std::string& image) override;
    void BoxDiskDone(const BoxDisk& disk) override;
    void BoxFinished(const std::vector<BoxDisk>& disks, ExitCode code) override;

    void Failure(const std::string& message);
    // What the user should know of the run's surroundings (a variable passed over, say): with
    // the failures, on the standard error, where a terminal or a log sees it also when the
    // progress goes to a file; a run started from the desktop shows its window without it.
    void Notice(const std::string& line);
    void Text(const std::string& text);

private:
    void Line(const std::string& line);
    void Lines(const std::vector<std::string>& lines);

    std::FILE* progress_;
    std::FILE* errors_;
};
