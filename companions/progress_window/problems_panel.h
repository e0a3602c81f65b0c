#pragma once

#include "track_layout.h"

#include <QGroupBox>
#include <map>
#include <optional>

class QListWidget;

// The problems of a copy as they happen. At the end, what was said of a track while it was
// read gives way to the track's one line of its final outcome, where the first of them stood.
class ProblemsPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit ProblemsPanel(QWidget* parent = nullptr);

    void Add(const QString& problem, std::optional<TrackPosition> track = std::nullopt);
    void TrackOutcome(TrackPosition track, const QString& outcome);
    // Folds each track's problems into its outcome, and keeps the list no taller than its
    // lines.
    void Fold();
    // The list no taller than its lines, as at the end.
    void FitToLines();
    // Empty again, for the next disk of a box.
    void Clear();

private:

    QListWidget* list_;
    std::map<int, QString> trackOutcomes_; // by track, what Fold() folds its problems into
};
