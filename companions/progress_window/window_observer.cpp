#include "window_observer.h"

#include "box_messages.h"
#include "copy_messages.h"
#include "progress_window.h"
#include "verdict_messages.h"

#include <QMetaObject>

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

WindowObserver::WindowObserver(ProgressWindow& window) : window_(&window) {}

template <typename Update>
void WindowObserver::Post(Update update) {
    QMetaObject::invokeMethod(
        window_, [window = window_, update] {
            if (window)
                update(*window);
        },
        Qt::QueuedConnection);
}

void WindowObserver::PushPreviewed(const PushPreview& preview) {
    const std::string step = Joined(PushPreviewLines(preview));
    const auto warnings = PushPreviewWarnings(preview);
    Post([step, warnings](ProgressWindow& w) {
        w.SetStep(Text(step));
        for (const auto& line : warnings)
            w.AddProblem(Text(line));
    });
}

void WindowObserver::RateFound(DataRate asked, DataRate found) {
    const auto lines = RateFoundLines(asked, found);
    const bool problem = asked != found || found == DataRate::Kbps500;
    Post([lines, problem](ProgressWindow& w) {
        w.SetStep(Text(lines.front()));
        if (problem)
            for (const auto& line : lines)
                w.AddProblem(Text(line));
    });
}

void WindowObserver::BlankDisk(const BlankDiskReport& report) {
    const auto lines = BlankDiskLines(report);
    Post([lines](ProgressWindow& w) {
        w.SetStep(Text(lines.front()));
        for (std::size_t i = 1; i < lines.size(); ++i)
            w.AddProblem(Text(lines[i]));
    });
}

void WindowObserver::GeometryFound(const GeometryReport& report) {
    const auto lines = GeometryLines(report);
    const auto problems = GeometryProblems(report);
    const DiskGeometry geometry = report.geometry;
    Post([lines, problems, geometry](ProgressWindow& w) {
        w.SetGeometry(geometry);
        w.SetStep(Text(Joined(lines)));
        for (const auto& line : problems)
            w.AddProblem(Text(line));
    });
}

void WindowObserver::SecondPassPlanned(const SecondPassPlan& plan) {
    const std::string step = Joined(SecondPassPlanLines(plan));
    Post([kept = plan.tracksKept, step](ProgressWindow& w) {
        w.TracksKept(kept);
        w.SetStep(Text(step));
    });
}

void WindowObserver::SecondPassRefused(const SecondPassRefusal& refusal) {
    const std::string line = SecondPassRefusedLine(refusal);
    Post([line, startsOver = refusal.startsOver](ProgressWindow& w) {
        // Every track is read again: none is kept or done any more.
        if (startsOver) {
            const DiskGeometry geometry = w.Map()->Geometry();
            w.SetGeometry(geometry);
        }
        w.SetStep(Text(line));
        w.AddProblem(Text(line));
    });
}

void WindowObserver::HeadConventionFound(HeadConvention asked, HeadConvention found) {
    const std::string line = HeadConventionLine(asked, found);
    Post([line, differs = asked != found](ProgressWindow& w) {
        w.SetStep(Text(line));
        if (differs)
            w.AddProblem(Text(line));
    });
}

void WindowObserver::TrackStarted(TrackPosition position, int logicalTrack) {
    const std::string step =
        "Дорожка " + std::to_string(logicalTrack) + " (" + TrackName(position) + ")…";
    Post([position, step](ProgressWindow& w) { w.TrackStarted(position, Text(step)); });
}

void WindowObserver::Retry(TrackPosition position, int attempt, bool afterReseek) {
    const std::string line = RetryLine(position, attempt, afterReseek);
    Post([position, line](ProgressWindow& w) {
        w.TrackRetried(position);
        w.AddProblem(Text(line), position);
    });
}

void WindowObserver::BadSectorFound(const BadSector& sector) {
    const std::string line = BadSectorLine(sector);
    Post([line, track = sector.track](ProgressWindow& w) { w.AddProblem(Text(line), track); });
}

void WindowObserver::TrackDone(const TrackOutcome& outcome) {
    TrackMap::State state = TrackMap::State::Good;
    if (!outcome.verified || !outcome.badSectors.empty())
        state = TrackMap::State::Bad;
    else if (outcome.tries > 1)
        state = TrackMap::State::Retried;
    const std::string line = TrackLine(outcome);
    const std::string problem = TrackProblemLine(outcome);
    Post([position = outcome.position, state, line, problem](ProgressWindow& w) {
        w.TrackFinished(position, state);
        w.SetStep(Text(line));
        if (!problem.empty())
            w.TrackOutcome(position, Text(problem));
    });
}

void WindowObserver::PullFinished(const PullSummary& summary) {
    // The window shows the files in a table of their own, not as the console's listing.
    summary_ = Joined(PullSummaryLines(summary, FileListing::Omitted));
    verdict_ = PullVerdict(summary);
    QStringList damaged, damage;
    for (const std::string& name : summary.contents.DamagedNames())
        damaged << Text(name);
    for (const std::string& line : summary.contents.DamageText())
        damage << Text(line);
    if (damaged.isEmpty())
        damage.clear(); // "Файлы целы: все 6." says nothing the verdict doesn't
    Post([files = summary.contents.Files(), damaged, damage](ProgressWindow& w) {
        w.ShowFiles(files, damaged);
        w.ShowDamage(damage);
    });
}

void WindowObserver::PushFinished(const PushSummary& summary) {
    summary_ = PushSummaryLine(summary);
}

void WindowObserver::BoxWaiting(const std::string& image, bool driveEmpty) {
    const std::string line = BoxWaitingLine(image, driveEmpty);
    Post([line](ProgressWindow& w) { w.BoxWaiting(Text(line), false); });
}

void WindowObserver::SameDiskInDrive(const std::string& image) {
    const std::string line = SameDiskWindowLine(image);
    Post([line](ProgressWindow& w) { w.BoxWaiting(Text(line), true); });
}

void WindowObserver::BoxDiskStarted(int number, const std::string& image) {
    const std::string line = BoxDiskStartedLine(number, image);
    Post([line](ProgressWindow& w) { w.BoxDiskStarted(Text(line)); });
}

void WindowObserver::BoxDiskDone(const BoxDisk& disk) {
    const std::string line = BoxDiskLine(disk);
    Post([line, whole = disk.code == ExitCode::Done](ProgressWindow& w) {
        w.BoxDiskDone(Text(line), whole);
    });
}

void WindowObserver::BoxFinished(const std::vector<BoxDisk>& disks, ExitCode code) {
    const auto record = BoxRecordLines(disks, code);
    summary_ = Joined(record);
    verdict_ = record.front() + " " + record.back();
}

std::string WindowObserver::Summary() const { return summary_; }
