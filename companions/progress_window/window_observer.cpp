/*
 * Passes a copy's events from the copy's thread to the progress window on the GUI thread, and
 * collects what the end report will say. Each event handler builds its texts on the calling thread
 * with the console's message functions. Post then queues a lambda that holds only copied values,
 * and it runs on the window's thread to update the track panel and the problems panel. The summary
 * events (PullFinished, PushFinished, BoxFinished) write report_ under mutex_ instead, and Report
 * reads it from the GUI thread. BoxDiskStarted clears report_, so each disk of a box starts its
 * report empty.
 */
#include "window_observer.h"

#include "box_messages.h"
#include "copy_messages.h"
#include "problems_panel.h"
#include "progress_window.h"
#include "track_panel.h"
#include "verdict_messages.h"
#include "window_messages.h"

#include <QMetaObject>

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Puts each line on a line of its own, joined by '\n'; an empty vector gives an empty string.
QString Joined(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const std::string& line : lines)
        joined << Text(line);
    return joined.join('\n');
}

QStringList Texts(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << Text(line);
    return texts;
}

// Bad takes precedence over Retried: a track verified on its third try but with one bad sector is
// Bad. One verified with no bad sectors after 2 tries is Retried, and after 1 try it is Good.
TrackMap::State StateOf(const TrackOutcome& outcome) {
    if (!outcome.verified || !outcome.badSectors.empty())
        return TrackMap::State::Bad;
    return outcome.tries > 1 ? TrackMap::State::Retried : TrackMap::State::Good;
}

} // namespace

WindowObserver::WindowObserver(ProgressWindow& window) : window_(&window) {}

template <typename Update>
void WindowObserver::Post(Update update) {
    // The queued call runs later in the window's event loop, never on the copy's thread. So
    // `update` must capture values, not references into the event, which is gone by then. The
    // QPointer copy turns a call queued after the window was destroyed into nothing.
    QMetaObject::invokeMethod(
        window_, [window = window_, update] {
            if (window)
                update(*window);
        },
        Qt::QueuedConnection);
}

EndReport WindowObserver::Report() const {
    // Returns a copy, so the caller keeps no lock while it uses the report.
    const std::lock_guard lock(mutex_);
    return report_;
}

void WindowObserver::PushPreviewed(const PushPreview& preview) {
    const QString step = Joined(PushPreviewLines(preview));
    const QStringList warnings = Texts(PushPreviewWarnings(preview));
    Post([step, warnings](ProgressWindow& w) {
        w.Tracks().SetStep(step);
        for (const QString& line : warnings)
            w.Problems().Add(line);
    });
}

void WindowObserver::RateFound(DataRate asked, DataRate found) {
    const QStringList lines = Texts(RateFoundLines(asked, found));
    // Captured as a bool on the copy's thread: a rate other than the one asked for is a problem,
    // and finding Kbps500 is one even when it was asked for.
    const bool problem = asked != found || found == DataRate::Kbps500;
    Post([lines, problem](ProgressWindow& w) {
        // The first line becomes the step; when there is a problem, every line, that one too, also
        // goes to the problems panel.
        w.Tracks().SetStep(lines.front());
        if (problem)
            for (const QString& line : lines)
                w.Problems().Add(line);
    });
}

void WindowObserver::BlankDisk(const BlankDiskReport& report) {
    const QStringList lines = Texts(BlankDiskLines(report));
    Post([lines](ProgressWindow& w) {
        w.Tracks().SetStep(lines.front());
        // Starts at 1 because the first line is already the step; only the lines after it are
        // problems.
        for (qsizetype i = 1; i < lines.size(); ++i)
            w.Problems().Add(lines[i]);
    });
}

void WindowObserver::GeometryFound(const GeometryReport& report) {
    const QString step = Joined(GeometryLines(report));
    const QStringList problems = Texts(GeometryProblems(report));
    // The geometry is captured by value with the texts, and the panel is given it before the step
    // text.
    Post([step, problems, geometry = report.geometry](ProgressWindow& w) {
        w.Tracks().SetGeometry(geometry);
        w.Tracks().SetStep(step);
        for (const QString& line : problems)
            w.Problems().Add(line);
    });
}

void WindowObserver::SecondPassPlanned(const SecondPassPlan& plan) {
    const QString step = Joined(SecondPassPlanLines(plan));
    Post([kept = plan.tracksKept, step](ProgressWindow& w) {
        w.Tracks().TracksKept(kept);
        w.Tracks().SetStep(step);
    });
}

void WindowObserver::SecondPassRefused(const SecondPassRefusal& refusal) {
    const QString line = Text(SecondPassRefusedLine(refusal));
    Post([line, startsOver = refusal.startsOver](ProgressWindow& w) {
        // Every track is read again: none is kept or done any more.
        if (startsOver)
            w.Tracks().StartOver();
        w.Tracks().SetStep(line);
        w.Problems().Add(line);
    });
}

void WindowObserver::HeadConventionFound(HeadConvention asked, HeadConvention found) {
    const QString line = Text(HeadConventionLine(asked, found));
    // Compared here so the lambda holds just a bool; only a convention that differs from the one
    // asked for is listed as a problem.
    Post([line, differs = asked != found](ProgressWindow& w) {
        w.Tracks().SetStep(line);
        if (differs)
            w.Problems().Add(line);
    });
}

void WindowObserver::TrackStarted(TrackPosition position, int logicalTrack) {
    const QString step = TrackStep(logicalTrack, Text(TrackName(position)));
    Post([position, step](ProgressWindow& w) { w.Tracks().TrackStarted(position, step); });
}

void WindowObserver::Retry(TrackPosition position, int attempt, bool afterReseek) {
    const QString line = Text(RetryLine(position, attempt, afterReseek));
    Post([position, line](ProgressWindow& w) {
        w.Tracks().TrackRetried(position);
        // The problem line is tied to the track's position, beside marking that track as retried.
        w.Problems().Add(line, position);
    });
}

void WindowObserver::BadSectorFound(const BadSector& sector) {
    const QString line = Text(BadSectorLine(sector));
    Post([line, track = sector.track](ProgressWindow& w) { w.Problems().Add(line, track); });
}

void WindowObserver::TrackDone(const TrackOutcome& outcome) {
    const QString line = Text(TrackLine(outcome));
    const QString problem = Text(TrackProblemLine(outcome));
    Post([position = outcome.position, state = StateOf(outcome), line, problem](ProgressWindow& w) {
        w.Tracks().TrackFinished(position, state);
        w.Tracks().SetStep(line);
        // TrackProblemLine gives an empty text for a track with nothing to report, and then the
        // problems panel is left alone.
        if (!problem.isEmpty())
            w.Problems().TrackOutcome(position, problem);
    });
}

void WindowObserver::PullFinished(const PullSummary& summary) {
    // Not posted: the window reads this through Report once the copy has ended, so it is only
    // stored, under the lock.
    const std::lock_guard lock(mutex_);
    // The window shows the files in a table of their own, not as the console's listing.
    report_.summary = Joined(PullSummaryLines(summary, FileListing::Omitted));
    report_.verdict = Text(PullVerdict(summary));
    report_.files = summary.contents.Files();
    report_.damaged = Texts(summary.contents.DamagedNames());
    // "Файлы целы: все 6." says nothing the verdict doesn't.
    report_.damage = report_.damaged.isEmpty() ? QStringList() : Texts(summary.contents.DamageText());
}

void WindowObserver::PushFinished(const PushSummary& summary) {
    const std::lock_guard lock(mutex_);
    report_.summary = Text(PushSummaryLine(summary));
}

void WindowObserver::BoxWaiting(const std::string& image, bool driveEmpty) {
    const QString line = Text(BoxWaitingLine(image, driveEmpty));
    // The false flag tells the window this is a wait for a disk, not the same disk still in the
    // drive (SameDiskInDrive passes true).
    Post([line](ProgressWindow& w) { w.BoxWaiting(line, false); });
}

void WindowObserver::SameDiskInDrive(const std::string& image) {
    const QString line = Text(SameDiskWindowLine(image));
    Post([line](ProgressWindow& w) { w.BoxWaiting(line, true); });
}

void WindowObserver::BoxDiskStarted(int number, const std::string& image) {
    const QString line = Text(BoxDiskStartedLine(number, image));
    {
        const std::lock_guard lock(mutex_);
        // Cleared so that a disk's files and damage never carry over from the disk before it in
        // the box.
        report_ = {};
    }
    Post([line](ProgressWindow& w) { w.BoxDiskStarted(line); });
}

void WindowObserver::BoxDiskDone(const BoxDisk& disk) {
    // Only the files and damaged names are copied under the lock; the verdict is built outside it,
    // and `end` goes to the window by value.
    EndReport end;
    {
        const std::lock_guard lock(mutex_);
        end.files = report_.files;
        end.damaged = report_.damaged;
    }
    // Only ExitCode::Done counts as success; any other code, such as Incomplete, does not.
    end.succeeded = disk.code == ExitCode::Done;
    end.verdict = Text(BoxDiskLine(disk));
    Post([end](ProgressWindow& w) { w.BoxDiskDone(end); });
}

void WindowObserver::BoxFinished(const std::vector<BoxDisk>& disks, ExitCode code) {
    // Built before the lock is taken. The verdict joins the record's first and last lines with a
    // space, so a one-line record shows that line twice.
    const auto record = BoxRecordLines(disks, code);
    const std::lock_guard lock(mutex_);
    report_.summary = Joined(record);
    report_.verdict = Text(record.front() + " " + record.back());
}
