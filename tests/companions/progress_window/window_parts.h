/*
 * Looks up the progress window's widgets by object name with QObject::findChild, so a test can
 * read or click them without the window exposing them as members. Each accessor fixes one widget
 * type and one name; if a name or type no longer matches, the lookup returns a null pointer rather
 * than raising an error.
 */
#pragma once

#include "progress_window.h"
#include "track_map.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

// The parts of a progress window a user looks at and clicks, found by their names as a Qt
// Test finds them.
template <typename Part>
Part* PartOf(const ProgressWindow& window, const char* name) {
    // findChild searches all descendants, not only direct children, and returns just one match, so
    // each name is meant to appear once in the window.
    return window.findChild<Part*>(name);
}

inline QPushButton* Button(const ProgressWindow& w) { return PartOf<QPushButton>(w, "button"); }
inline QPushButton* BoxButton(const ProgressWindow& w) {
    return PartOf<QPushButton>(w, "boxButton");
}
inline TrackMap* Map(const ProgressWindow& w) { return PartOf<TrackMap>(w, "trackMap"); }
inline QProgressBar* Progress(const ProgressWindow& w) {
    return PartOf<QProgressBar>(w, "progress");
}
inline QLabel* Step(const ProgressWindow& w) { return PartOf<QLabel>(w, "step"); }
inline QListWidget* Problems(const ProgressWindow& w) {
    return PartOf<QListWidget>(w, "problems");
}
inline QTableWidget* Files(const ProgressWindow& w) { return PartOf<QTableWidget>(w, "files"); }
inline QPlainTextEdit* Summary(const ProgressWindow& w) {
    return PartOf<QPlainTextEdit>(w, "summary");
}
inline QLabel* Result(const ProgressWindow& w) { return PartOf<QLabel>(w, "verdict"); }
inline QListWidget* BoxRecord(const ProgressWindow& w) {
    return PartOf<QListWidget>(w, "boxRecord");
}
