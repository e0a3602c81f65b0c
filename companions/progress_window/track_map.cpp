/*
 * Keeps one state per track in states_, indexed as cylinder * sides + side. Each state is painted
 * as a cell of a grid that splits the widget evenly into one row per side and one column per
 * cylinder. SetGeometry() resets every track to Pending, and SetState() repaints only the cell it
 * changed.
 */
#include "track_map.h"

#include <QPainter>

TrackMap::TrackMap(QWidget* parent) : QWidget(parent) {
    SetGeometry(kDefaultGeometry);
}

void TrackMap::SetGeometry(const DiskGeometry& geometry) {
    geometry_ = geometry;
    states_.assign(std::size_t(geometry.Tracks()), State::Pending);
    update();
}

void TrackMap::SetState(TrackPosition position, State state) {
    // A cylinder or side beyond the geometry is dropped without any change.
    if (position.cylinder >= geometry_.cylinders || position.side >= geometry_.sides)
        return;
    // Example: with 2 sides, cylinder 5, side 1 lands at index 11.
    states_[std::size_t(position.cylinder * geometry_.sides + position.side)] = state;
    update(CellRect(position));
}

TrackMap::State TrackMap::StateOf(TrackPosition position) const {
    return states_.at(std::size_t(position.cylinder * geometry_.sides + position.side));
}

QColor TrackMap::ColorOf(State state) {
    switch (state) {
    case State::Pending:
        return QColor(0xd4, 0xd0, 0xc8);
    case State::Working:
        return QColor(0x00, 0x00, 0x80);
    case State::Good:
        return QColor(0x00, 0xa0, 0x00);
    case State::Retried:
        return QColor(0xe0, 0xc0, 0x00);
    case State::Bad:
        return QColor(0xd0, 0x00, 0x00);
    case State::Kept:
        return QColor(0x9c, 0xd6, 0x9c);
    }
    // Reached only for a value outside the enum.
    return Qt::black;
}

QRect TrackMap::CellRect(TrackPosition position) const {
    const int columns = geometry_.cylinders;
    const int rows = geometry_.sides;
    // Multiplying before dividing makes neighbouring cells share edges exactly, so they tile the
    // width; 80 cylinders across 400 pixels give each cell 5 pixels.
    const int left = position.cylinder * width() / columns;
    const int right = (position.cylinder + 1) * width() / columns;
    const int top = position.side * height() / rows;
    const int bottom = (position.side + 1) * height() / rows;
    return QRect(left, top, right - left, bottom - top);
}

void TrackMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    for (int cylinder = 0; cylinder < geometry_.cylinders; ++cylinder)
        for (int side = 0; side < geometry_.sides; ++side) {
            const TrackPosition position{cylinder, side};
            // A one-pixel gap keeps neighbouring cells apart.
            painter.fillRect(CellRect(position).adjusted(0, 0, -1, -1), ColorOf(StateOf(position)));
        }
}
