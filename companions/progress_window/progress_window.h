#pragma once

#include "catalogue_lines.h"
#include "track_map.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class QGroupBox;
class QLabel;
class QListWidget;
class QMessageBox;
class QPlainTextEdit;
class QTableWidget;
class QProgressBar;
class QPushButton;
class QTimer;

// What a companion shows while it copies: the track map, a progress bar, the current step,
// elapsed and remaining time, the problems as they happen. At the end it reads from the top as
// a user reads it: the verdict in one line, the damaged files, the disk's files (the damaged
// ones marked) in a table no taller than its rows, the problems one line per track, and the
// full summary, a few lines of it until "Подробно" shows all. Every list scrolls, and the window
// can be made larger; at the end it grows to show what it holds, within the screen. Cancel asks the copy to stop (after a question, where stopping leaves the
// disk partly written); Close ends the program once the copy is over. All calls come on the
// GUI thread.
class ProgressWindow : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString title;
        bool askBeforeCancel = false; // a stopped write leaves the disk partly written
        bool closeWhenDone = false;
        std::function<void()> cancelCopy{}; // tells the copy to stop between tracks
    };

    explicit ProgressWindow(const Options& options, QWidget* parent = nullptr);

    void SetGeometry(const DiskGeometry& geometry);
    // Tracks a second pass keeps from the earlier image: done already, and not counted in
    // the progress, which then counts the tracks read again.
    void TracksKept(const std::vector<TrackPosition>& kept);
    void SetStep(const QString& step);
    void TrackStarted(TrackPosition position, const QString& step);
    void TrackRetried(TrackPosition position);
    void TrackFinished(TrackPosition position, TrackMap::State state);
    // A problem as it happens. At the end, what was said of a track while it was read gives
    // way to the track's one line of its final outcome (TrackOutcome).
    void AddProblem(const QString& problem, std::optional<TrackPosition> track = std::nullopt);
    void TrackOutcome(TrackPosition track, const QString& outcome);
    // What the lost sectors cost the files, shown under the verdict at the end.
    void ShowDamage(const QStringList& lines);
    // The files on the disk, by its catalogue; `damaged` names those a bad sector hurt.
    void ShowFiles(const std::vector<CatalogueRow>& files, const QStringList& damaged);
    void Finish(bool succeeded, const QString& summary, const QString& result);

    // A box of disks. At the end of a pull that made an image, "Читать следующие диски" beside
    // "Закрыть" offers it; `answer` hears the choice once (false also when the window is
    // closed instead). In box mode the window waits for each next disk, saying where it goes,
    // reads it as a pull of its own and lists every disk read; "Закончить" (or closing the
    // window) ends the box through `endBox`, and Cancel during a disk stops that disk only.
    struct BoxControls {
        std::function<void()> readSameDisk;
        std::function<void()> endBox;
    };
    void OfferBox(const QString& nextImage, std::function<void(bool)> answer,
                  BoxControls controls);
    void BoxWaiting(const QString& text, bool sameDiskIn);
    void BoxDiskStarted(const QString& step);
    // One disk's line of the box's record; `whole` false makes it stand out.
    void BoxDiskDone(const QString& line, bool whole);

    // Stops the copy as if Cancel had been confirmed, and closes the window when it is over.
    void CancelAndClose();

    bool CancelWanted() const { return cancelWanted_; }
    bool Finished() const { return finished_; }

    TrackMap* Map() const { return map_; }
    QProgressBar* Progress() const { return progress_; }
    QListWidget* Problems() const { return problems_; }
    QTableWidget* Files() const { return files_; }
    QPlainTextEdit* Summary() const { return summary_; }
    QLabel* Result() const { return result_; }
    QLabel* Damage() const { return damage_; }
    QPushButton* DetailButton() const { return detailButton_; }
    QPushButton* Button() const { return button_; }
    QPushButton* BoxButton() const { return boxButton_; }
    QPushButton* SameDiskButton() const { return sameDiskButton_; }
    QListWidget* BoxRecord() const { return boxRecord_; }
    QLabel* Step() const { return step_; }
    bool InBox() const { return inBox_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Answer { Stop, GoOn, CopyEnded };

    void ButtonClicked();
    void AnswerBox(bool box);
    void EndBox();
    Answer ConfirmCancel();
    void RequestCancel();
    void ShowTimes();
    void FitToContents();
    void FoldTrackProblems();

    Options options_;
    TrackMap* map_;
    QProgressBar* progress_;
    QLabel* step_;
    QLabel* times_;
    QGroupBox* problemsBox_;
    QListWidget* problems_;
    QGroupBox* filesBox_;
    QTableWidget* files_;
    QPlainTextEdit* summary_;
    QPushButton* detailButton_;
    QLabel* result_;
    QLabel* damage_;
    QPushButton* button_;
    QPushButton* boxButton_;
    QPushButton* sameDiskButton_;
    QGroupBox* boxBox_;
    QListWidget* boxRecord_;
    std::function<void(bool)> boxAnswer_; // while the box is offered
    BoxControls boxControls_;
    std::map<int, QString> trackOutcomes_; // by track, what Finish folds its problems into
    bool inBox_ = false;
    bool waitingForDisk_ = false;
    QTimer* clock_;
    QPointer<QMessageBox> question_; // the stop question, while it is open
    QElapsedTimer elapsed_;
    int tracksDone_ = 0;
    bool finished_ = false;
    bool closeWhenDone_ = false;
    bool cancelWanted_ = false;
};
