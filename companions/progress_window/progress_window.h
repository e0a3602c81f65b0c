#pragma once

#include "catalogue_lines.h"
#include "track_map.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>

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
// elapsed and remaining time, the problems as they happen, and at the end the disk's files (the
// damaged ones marked), the summary and the result in words. Every list scrolls, and the window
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
    void AddProblem(const QString& problem);
    // The files on the disk, by its catalogue; `damaged` names those a bad sector hurt.
    void ShowFiles(const std::vector<CatalogueRow>& files, const QStringList& damaged);
    void Finish(bool succeeded, const QString& summary, const QString& result);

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
    QPushButton* Button() const { return button_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Answer { Stop, GoOn, CopyEnded };

    void ButtonClicked();
    Answer ConfirmCancel();
    void RequestCancel();
    void ShowTimes();
    void FitToContents();

    Options options_;
    TrackMap* map_;
    QProgressBar* progress_;
    QLabel* step_;
    QLabel* times_;
    QListWidget* problems_;
    QGroupBox* filesBox_;
    QTableWidget* files_;
    QPlainTextEdit* summary_;
    QLabel* result_;
    QPushButton* button_;
    QTimer* clock_;
    QPointer<QMessageBox> question_; // the stop question, while it is open
    QElapsedTimer elapsed_;
    int tracksDone_ = 0;
    bool finished_ = false;
    bool closeWhenDone_ = false;
    bool cancelWanted_ = false;
};
