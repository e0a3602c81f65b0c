#pragma once

#include "track_map.h"

#include <QElapsedTimer>
#include <QWidget>
#include <vector>

class QLabel;
class QProgressBar;
class QTimer;

// The copy as it runs: the map of the disk's tracks, the progress, the current step, the
// time elapsed and the time left.
class TrackPanel : public QWidget {
    Q_OBJECT

public:
    explicit TrackPanel(QWidget* parent = nullptr);

    void SetGeometry(const DiskGeometry& geometry);
    // Tracks a second pass keeps from the earlier image: done already, and not counted in the
    // progress, which then counts the tracks read again.
    void TracksKept(const std::vector<TrackPosition>& kept);
    // Every track pending again, the copy reading the disk anew.
    void StartOver();
    void SetStep(const QString& step);
    void TrackStarted(TrackPosition position, const QString& step);
    void TrackRetried(TrackPosition position);
    void TrackFinished(TrackPosition position, TrackMap::State state);

    // The clock runs while a disk is copied; Restart() begins a new disk of a box.
    void Restart();
    void StopClock();

private:
    void ShowTimes();

    TrackMap* map_;
    QProgressBar* progress_;
    QLabel* step_;
    QLabel* times_;
    QTimer* clock_;
    QElapsedTimer elapsed_;
    int tracksDone_ = 0;
};
