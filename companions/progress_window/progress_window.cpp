#include "progress_window.h"

#include "box_panel.h"
#include "problems_panel.h"
#include "report_panel.h"
#include "summary_panel.h"
#include "track_panel.h"
#include "window_messages.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

ProgressWindow::ProgressWindow(const Options& options, QWidget* parent)
    : QWidget(parent, Qt::Window), options_(options) {
    setWindowTitle(options.title);
    setMinimumWidth(440);
    auto* column = new QVBoxLayout(this);
    report_ = new ReportPanel(this);
    column->addWidget(report_);
    tracks_ = new TrackPanel(this);
    column->addWidget(tracks_);
    problems_ = new ProblemsPanel(this);
    column->addWidget(problems_, 1);
    summary_ = new SummaryPanel(this);
    column->addWidget(summary_);
    connect(summary_, &SummaryPanel::HeightChanged, this, &ProgressWindow::FitToContents);
    box_ = new BoxPanel(this);
    column->addWidget(box_, 1);

    sameDiskButton_ = new QPushButton(ReadSameDiskButtonText(), this);
    sameDiskButton_->setObjectName("sameDiskButton");
    boxButton_ = new QPushButton(ReadBoxButtonText(), this);
    boxButton_->setObjectName("boxButton");
    button_ = new QPushButton(this);
    button_->setObjectName("button");
    button_->setFixedSize(89, 25);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary_->DetailButton());
    buttons->addStretch();
    buttons->addWidget(sameDiskButton_);
    buttons->addWidget(boxButton_);
    buttons->addWidget(button_);
    column->addLayout(buttons);
    connect(button_, &QPushButton::clicked, this, &ProgressWindow::ButtonClicked);
    connect(boxButton_, &QPushButton::clicked, this, [this] { AnswerBox(true); });
    connect(sameDiskButton_, &QPushButton::clicked, this, [this] {
        sameDiskIn_ = false;
        UpdateControls();
        if (boxControls_.readSameDisk)
            boxControls_.readSameDisk();
    });
    UpdateControls();
}

void ProgressWindow::Enter(Phase phase) {
    phase_ = phase;
    UpdateControls();
}

// Every control as the phase has it.
void ProgressWindow::UpdateControls() {
    switch (phase_) {
    case Phase::Copying:
    case Phase::ReadingBoxDisk:
    case Phase::Stopping:
        button_->setText(CancelButtonText());
        break;
    case Phase::Offered:
    case Phase::Finished:
        button_->setText(CloseButtonText());
        break;
    case Phase::WaitingForDisk:
    case Phase::EndingBox:
        button_->setText(EndBoxButtonText());
        break;
    }
    button_->setEnabled(phase_ != Phase::Stopping && phase_ != Phase::EndingBox);
    boxButton_->setVisible(phase_ == Phase::Offered);
    sameDiskButton_->setVisible(phase_ == Phase::WaitingForDisk && sameDiskIn_);
    if (phase_ == Phase::WaitingForDisk || phase_ == Phase::ReadingBoxDisk)
        box_->show(); // and it stays, with the box's record, to the end
}

void ProgressWindow::ShowEnd(const EndReport& report) {
    tracks_->StopClock();
    problems_->Fold();
    report_->Show(report);
    summary_->Show(report.summary);
    FitToContents();
}

void ProgressWindow::Finish(const EndReport& report) {
    // A stop asked about while the copy ended has nothing left to stop.
    if (question_)
        question_->done(QMessageBox::No);
    if (phase_ == Phase::EndingBox)
        tracks_->SetStep({}); // ended: nothing is being done any more
    ShowEnd(report);
    Enter(Phase::Finished);
    button_->setFocus();
    if (closeWhenOver_ || options_.closeWhenDone)
        QTimer::singleShot(0, this, &QWidget::close);
}

void ProgressWindow::CloseAfterCountdown(int seconds) {
    const QString closeText = button_->text();
    auto* tick = new QTimer(this);
    auto show = [this, closeText](int left) {
        button_->setText(QString("%1 (%2)").arg(closeText).arg(left));
    };
    show(seconds);
    connect(tick, &QTimer::timeout, this, [this, tick, show, left = seconds]() mutable {
        if (--left > 0) {
            show(left);
            return;
        }
        tick->stop();
        close();
    });
    tick->start(1000);
}

// The end state shows more than the running copy did: the window grows to show it, as far as
// the screen allows; what is still longer scrolls.
void ProgressWindow::FitToContents() {
    layout()->activate();
    QSize wanted = sizeHint();
    // The verdict on one line where the screen is wide enough.
    const int verdictWidth = report_->VerdictWidth() + layout()->contentsMargins().left() +
                             layout()->contentsMargins().right() + 8;
    wanted.setWidth(std::max({wanted.width(), width(), verdictWidth}));
    const QRect screen = this->screen()->availableGeometry();
    resize(std::min(wanted.width(), screen.width()), std::min(wanted.height(), screen.height()));
}

void ProgressWindow::OfferBox(const EndReport& report, const QString& nextImage,
                              BoxControls controls) {
    boxControls_ = std::move(controls);
    ShowEnd(report);
    boxButton_->setToolTip(NextBoxDiskTip(nextImage));
    Enter(Phase::Offered);
    button_->setFocus();
    // Closing on its own (scripts, tests) is the answer "no".
    if (closeWhenOver_ || options_.closeWhenDone) {
        AnswerBox(false);
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void ProgressWindow::AnswerBox(bool box) {
    if (phase_ != Phase::Offered)
        return;
    Enter(box ? Phase::WaitingForDisk : Phase::Finished);
    if (boxControls_.answer)
        boxControls_.answer(box);
}

void ProgressWindow::BoxWaiting(const QString& step, bool sameDiskIn) {
    if (phase_ == Phase::EndingBox)
        return; // the box ends at its next look at the user's word
    cancelWanted_ = false; // a cancel stops one disk of a box; the box goes on
    sameDiskIn_ = sameDiskIn;
    tracks_->SetStep(step);
    Enter(Phase::WaitingForDisk);
    if (closeWhenOver_)
        EndBox();
}

void ProgressWindow::BoxDiskStarted(const QString& step) {
    cancelWanted_ = false;
    sameDiskIn_ = false;
    report_->Clear();
    problems_->Clear();
    summary_->Clear();
    tracks_->Restart();
    tracks_->SetStep(step);
    if (phase_ != Phase::EndingBox)
        Enter(Phase::ReadingBoxDisk);
}

void ProgressWindow::BoxDiskDone(const EndReport& disk) {
    box_->AddDisk(disk.verdict, disk.succeeded);
    tracks_->StopClock();
    problems_->FitToLines();
    report_->Show(disk);
    FitToContents();
}

void ProgressWindow::EndBox() {
    const bool reading = phase_ == Phase::ReadingBoxDisk;
    Enter(Phase::EndingBox);
    tracks_->SetStep(EndingBoxStep());
    if (boxControls_.endBox)
        boxControls_.endBox();
    if (reading && closeWhenOver_)
        RequestStop(); // the disk being read stops too, and then the window goes
}

void ProgressWindow::CancelAndClose() {
    closeWhenOver_ = true;
    switch (phase_) {
    case Phase::Offered:
        AnswerBox(false);
        close();
        break;
    case Phase::Finished:
        close();
        break;
    case Phase::WaitingForDisk:
    case Phase::ReadingBoxDisk:
        EndBox();
        break;
    case Phase::Copying:
        RequestStop();
        break;
    case Phase::Stopping:
    case Phase::EndingBox:
        break;
    }
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    if (phase_ == Phase::Offered)
        AnswerBox(false);
    if (phase_ == Phase::Finished) {
        event->accept();
        return;
    }
    // The copy has to stop and clean up first; the window closes when it has.
    event->ignore();
    closeWhenOver_ = closeWhenOver_ || phase_ != Phase::Copying;
    switch (phase_) {
    case Phase::WaitingForDisk:
    case Phase::ReadingBoxDisk:
        EndBox();
        break;
    case Phase::Copying:
        switch (ConfirmCancel()) {
        case Answer::Stop:
            closeWhenOver_ = true;
            RequestStop();
            break;
        case Answer::CopyEnded: // nothing to stop any more: the window goes as asked
            QTimer::singleShot(0, this, &QWidget::close);
            break;
        case Answer::GoOn:
            break;
        }
        break;
    default:
        break;
    }
}

void ProgressWindow::ButtonClicked() {
    switch (phase_) {
    case Phase::Offered:
    case Phase::Finished:
        close();
        break;
    case Phase::WaitingForDisk:
        EndBox();
        break;
    case Phase::Copying:
    case Phase::ReadingBoxDisk:
        if (ConfirmCancel() == Answer::Stop)
            RequestStop();
        break;
    case Phase::Stopping:
    case Phase::EndingBox:
        break;
    }
}

ProgressWindow::Answer ProgressWindow::ConfirmCancel() {
    if (!options_.askBeforeCancel)
        return Answer::Stop;
    QMessageBox box(QMessageBox::Question, windowTitle(), StopWriteQuestion(),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    question_ = &box;
    const int answer = box.exec();
    question_ = nullptr;
    // The copy may have ended while the question was open: then whatever the answer, there is
    // nothing to stop.
    if (Over())
        return Answer::CopyEnded;
    return answer == QMessageBox::Yes ? Answer::Stop : Answer::GoOn;
}

// A stop during a box's disk stops that disk only; any other stops the copy.
void ProgressWindow::RequestStop() {
    if (Over())
        return;
    cancelWanted_ = true;
    const bool boxDisk = phase_ == Phase::ReadingBoxDisk || phase_ == Phase::EndingBox;
    const auto& stop = boxDisk ? boxControls_.stopDisk : options_.stopCopy;
    if (stop)
        stop();
    tracks_->SetStep(StoppingStep());
    if (phase_ != Phase::EndingBox)
        Enter(Phase::Stopping);
}
