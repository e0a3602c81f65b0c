/*
 * Shows a copy as it runs: a track map with its legend, a progress bar counting finished tracks, a
 * wrapping step label, and an elapsed and remaining time line that a timer refreshes every half
 * second. SetGeometry() resets the map and the count. TracksKept() marks tracks done before
 * reading and shrinks the bar's range, and TrackFinished() advances the count. Restart() goes back
 * to the default geometry and restarts the clock, and StopClock() freezes the times where the copy
 * ended.
 */
#include "track_panel.h"

#include "long_words.h"
#include "window_messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Minutes are not folded into hours: 3725000 ms reads 62:05.
QString Clock(qint64 ms) {
    const qint64 seconds = ms / 1000;
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

QWidget* Legend(QWidget* parent) {
    auto* legend = new QWidget(parent);
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto state : {TrackMap::State::Pending, TrackMap::State::Good,
                             TrackMap::State::Retried, TrackMap::State::Bad,
                             TrackMap::State::Working, TrackMap::State::Kept}) {
        auto* swatch = new QLabel(legend);
        swatch->setFixedSize(10, 10);
        // Each swatch is a small label filled with the colour the map paints for that state.
        swatch->setStyleSheet("background: " + TrackMap::ColorOf(state).name());
        row->addWidget(swatch);
        row->addWidget(new QLabel(LegendText(state), legend));
        row->addSpacing(6);
    }
    row->addStretch();
    return legend;
}

} // namespace

TrackPanel::TrackPanel(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tracks = new QGroupBox(TracksHeading(), this);
    auto* tracksColumn = new QVBoxLayout(tracks);
    map_ = new TrackMap(tracks);
    map_->setObjectName("trackMap");
    map_->setFixedHeight(30);
    tracksColumn->addWidget(map_);
    tracksColumn->addWidget(Legend(tracks));
    column->addWidget(tracks);

    progress_ = new QProgressBar(this);
    progress_->setObjectName("progress");
    progress_->setFormat(ProgressFormat());
    column->addWidget(progress_);
    // Long steps (a next image's name, the same-disk notice) wrap instead of being cut off.
    step_ = new QLabel(PreparingStep(), this);
    step_->setObjectName("step");
    step_->setWordWrap(true);
    step_->setTextFormat(Qt::PlainText);
    times_ = new QLabel(this);
    column->addWidget(step_);
    column->addWidget(times_);

    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, &TrackPanel::ShowTimes);
    Restart();
}

void TrackPanel::SetGeometry(const DiskGeometry& geometry) {
    map_->SetGeometry(geometry);
    progress_->setRange(0, geometry.Tracks());
    // The assignment inside the call zeroes the count and the bar together.
    progress_->setValue(tracksDone_ = 0);
}

void TrackPanel::TracksKept(const std::vector<TrackPosition>& kept) {
    for (const TrackPosition& position : kept)
        map_->SetState(position, TrackMap::State::Kept);
    // The range drops by the kept tracks while tracksDone_ stays as it was: a 160-track disk with
    // 40 kept counts 0 to 120, the tracks read again.
    progress_->setRange(0, map_->Geometry().Tracks() - int(kept.size()));
}

// Reapplying the current geometry turns every track Pending again and zeroes the count.
void TrackPanel::StartOver() { SetGeometry(map_->Geometry()); }

void TrackPanel::SetStep(const QString& step) { step_->setText(BreakableLongWords(step)); }

void TrackPanel::TrackStarted(TrackPosition position, const QString& step) {
    map_->SetState(position, TrackMap::State::Working);
    SetStep(step);
}

void TrackPanel::TrackRetried(TrackPosition position) {
    map_->SetState(position, TrackMap::State::Retried);
}

void TrackPanel::TrackFinished(TrackPosition position, TrackMap::State state) {
    map_->SetState(position, state);
    progress_->setValue(++tracksDone_);
    ShowTimes();
}

void TrackPanel::Restart() {
    SetGeometry(kDefaultGeometry);
    elapsed_.start();
    // Ticks every 500 ms, so the elapsed time moves on even while one track takes long.
    clock_->start(500);
    ShowTimes();
}

void TrackPanel::StopClock() {
    clock_->stop();
    ShowTimes();
}

void TrackPanel::ShowTimes() {
    const qint64 ms = elapsed_.elapsed();
    const int total = progress_->maximum();
    // The estimate shows only while the clock runs and some, but not all, tracks are done; this
    // also keeps the division below from dividing by zero.
    const bool running = clock_->isActive() && tracksDone_ > 0 && tracksDone_ < total;
    // Time left is the average time per finished track times the tracks remaining: 60000 ms after
    // 40 of 160 tracks gives 180000 ms, shown as 3:00.
    times_->setText(TimesText(Clock(ms), running ? Clock(ms * (total - tracksDone_) / tracksDone_)
                                                 : QString()));
}
