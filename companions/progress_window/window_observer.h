#pragma once

#include "copy_events.h"
#include "end_report.h"

#include <QPointer>
#include <mutex>

class ProgressWindow;

// Hands a copy's events, which come on the copy's own thread, to the progress window on the
// GUI thread, and gathers what the end will report. The console's texts are reused, so both
// say the same.
class WindowObserver final : public CopyObserver {
public:
    explicit WindowObserver(ProgressWindow& window);

    void PushPreviewed(const PushPreview& preview) override;
    void RateFound(DataRate asked, DataRate found) override;
    void BlankDisk(const BlankDiskReport& report) override;
    void GeometryFound(const GeometryReport& report) override;
    void SecondPassPlanned(const SecondPassPlan& plan) override;
    void SecondPassRefused(const SecondPassRefusal& refusal) override;
    void HeadConventionFound(HeadConvention asked, HeadConvention found) override;
    void TrackStarted(TrackPosition position, int logicalTrack) override;
    void Retry(TrackPosition position, int attempt, bool afterReseek) override;
    void BadSectorFound(const BadSector& sector) override;
    void TrackDone(const TrackOutcome& outcome) override;
    void PullFinished(const PullSummary& summary) override;
    void PushFinished(const PushSummary& summary) override;
    void BoxWaiting(const std::string& image, bool driveEmpty) override;
    void SameDiskInDrive(const std::string& image) override;
    void BoxDiskStarted(int number, const std::string& image) override;
    void BoxDiskDone(const BoxDisk& disk) override;
    void BoxFinished(const std::vector<BoxDisk>& disks, ExitCode code) override;

    // What the events so far give the end to report (CompletedEndReport completes it).
    EndReport Report() const;

private:
    template <typename Update>
    void Post(Update update);

    QPointer<ProgressWindow> window_;
    mutable std::mutex mutex_;
    EndReport report_; // written on the copy's thread, read on the GUI thread
};
