#pragma once

#include "end_report.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class BoxPanel;
class ProblemsPanel;
class QMessageBox;
class QPushButton;
class ReportPanel;
class SummaryPanel;
class TrackPanel;

// What a companion shows while it copies: the tracks and the progress (TrackPanel), the
// problems as they happen (ProblemsPanel), and at the end a report that reads from the top as a
// user reads it (ReportPanel, then the problems one line per track, then the full summary,
// SummaryPanel). A pull that made an image may go on as a box of disks (BoxPanel keeps its
// record). The window is always in one phase, and UpdateControls() sets its buttons from it.
// Cancel asks the copy to stop (after a question where stopping leaves the disk partly
// written); Close ends the program once the copy is over. All calls come on the GUI thread.
class ProgressWindow : public QWidget {
    Q_OBJECT

public:
    enum class Phase {
        Copying,        // Cancel stops the copy
        Stopping,       // a stop was asked; the copy ends after the current track
        Offered,        // a pull's end, with the offer to read a box of disks
        WaitingForDisk, // a box waits for the next disk; Закончить ends it
        ReadingBoxDisk, // a disk of the box is read; Cancel stops that disk only
        EndingBox,      // the box ends once the disk being read has stopped
        Finished,       // the copy is over; Close ends the program
    };

    struct Options {
        QString title;
        bool askBeforeCancel = false; // a stopped write leaves the disk partly written
        bool closeWhenDone = false;
        std::function<void()> stopCopy{}; // tells the copy to stop between tracks
    };

    // How the user drives a box of disks, once offered: the answer to the offer (false also
    // when the window is closed instead), reading the disk in the drive although it looks like
    // the one read last, stopping the disk being read, and ending the box.
    struct BoxControls {
        std::function<void(bool)> answer{};
        std::function<void()> readSameDisk{};
        std::function<void()> stopDisk{};
        std::function<void()> endBox{};
    };

    explicit ProgressWindow(const Options& options, QWidget* parent = nullptr);

    TrackPanel& Tracks() const { return *tracks_; }
    ProblemsPanel& Problems() const { return *problems_; }

    // The end of the copy, or of the box.
    void Finish(const EndReport& report);
    // After a closing Finish(): closes the window after `seconds`, counting them down on Close
    // ("Закрыть (5)"); a click on Close still closes it at once.
    void CloseAfterCountdown(int seconds);

    // The end of a pull that made an image, with "Читать следующие диски" beside Close.
    void OfferBox(const EndReport& report, const QString& nextImage, BoxControls controls);
    void BoxWaiting(const QString& step, bool sameDiskIn);
    void BoxDiskStarted(const QString& step);
    // One disk of the box read: its end heads the window, its verdict line goes into the
    // record.
    void BoxDiskDone(const EndReport& disk);

    // Stops the copy as if Cancel had been confirmed, and closes the window when it is over.
    void CancelAndClose();

    // Whether the window asked the copy to stop (Cancel, or closing it).
    bool CancelWanted() const { return cancelWanted_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Answer { Stop, GoOn, CopyEnded };

    void Enter(Phase phase);
    void UpdateControls();
    void ShowEnd(const EndReport& report);
    void ButtonClicked();
    void AnswerBox(bool box);
    void EndBox();
    Answer ConfirmCancel();
    void RequestStop();
    void FitToContents();
    bool Over() const { return phase_ == Phase::Offered || phase_ == Phase::Finished; }

    Options options_;
    ReportPanel* report_;
    TrackPanel* tracks_;
    ProblemsPanel* problems_;
    SummaryPanel* summary_;
    BoxPanel* box_;
    QPushButton* button_;
    QPushButton* boxButton_;
    QPushButton* sameDiskButton_;
    QPointer<QMessageBox> question_; // the stop question, while it is open

    Phase phase_ = Phase::Copying;
    BoxControls boxControls_;
    bool sameDiskIn_ = false;    // waiting, with the disk read last in the drive
    bool cancelWanted_ = false;  // since the copy, or the box's disk, began
    bool closeWhenOver_ = false; // a close was asked while the copy ran
};
