#pragma once

#include "track_layout.h"
#include "trdos_geometry.h"

#include <QWidget>
#include <vector>

// One cell per cylinder and side, coloured as the copy reaches it: a row per side, a column
// per cylinder.
class TrackMap : public QWidget {
    Q_OBJECT

public:
    // Kept: a second pass takes the track from the earlier image without reading it.
    enum class State { Pending, Working, Good, Retried, Bad, Kept };

    explicit TrackMap(QWidget* parent = nullptr);

    void SetGeometry(const DiskGeometry& geometry);
    void SetState(TrackPosition position, State state);
    State StateOf(TrackPosition position) const;
    const DiskGeometry& Geometry() const { return geometry_; }

    static QColor ColorOf(State state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect CellRect(TrackPosition position) const;

    DiskGeometry geometry_;
    std::vector<State> states_;
};
