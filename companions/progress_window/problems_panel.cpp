/*
 * Lists a copy's problems as they arrive, tagging each with its track's key, and records one final
 * outcome per track. Fold then swaps each track's problems for that outcome and shrinks the list
 * to its lines. Clear restores the running height for the next disk of a box.
 */
#include "problems_panel.h"

#include "window_messages.h"

#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kRunningHeight = 80;

// The key a track's problems carry in the list, to be folded at its end.
int TrackKey(TrackPosition track) { return track.cylinder * 2 + track.side + 1; }

} // namespace

ProblemsPanel::ProblemsPanel(QWidget* parent) : QGroupBox(ProblemsHeading(), parent) {
    auto* column = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName("problems");
    list_->setMinimumHeight(kRunningHeight);
    list_->setWordWrap(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(list_);
}

void ProblemsPanel::Add(const QString& problem, std::optional<TrackPosition> track) {
    auto* item = new QListWidgetItem(problem, list_);
    // Key = cylinder×2 + side + 1, so cylinder 3 side 1 gives 8; the +1 keeps cylinder 0 side 0 at
    // 1, apart from the 0 that toInt gives an untagged item.
    if (track)
        item->setData(Qt::UserRole, TrackKey(*track));
    list_->scrollToBottom();
}

void ProblemsPanel::TrackOutcome(TrackPosition track, const QString& outcome) {
    trackOutcomes_[TrackKey(track)] = outcome;
}

void ProblemsPanel::Fold() {
    // The outcomes are moved out and the member cleared first, so the next Fold starts with none;
    // the loop edits only this local map.
    std::map<int, QString> outcomes = std::move(trackOutcomes_);
    trackOutcomes_.clear();
    for (int row = 0; row < list_->count();) {
        QListWidgetItem* item = list_->item(row);
        const auto outcome = outcomes.find(item->data(Qt::UserRole).toInt());
        // Untagged items, and items of tracks with no recorded outcome, stay as they are.
        if (item->data(Qt::UserRole).isNull() || outcome == outcomes.end()) {
            ++row;
        } else if (!outcome->second.isEmpty()) {
            item->setText(outcome->second);
            item->setData(Qt::UserRole, {});
            outcome->second.clear(); // said once
            ++row;
        } else {
            // row is not advanced, since taking the item moves the next one up into this row.
            delete list_->takeItem(row);
        }
    }
    // A track that had an outcome but no problem item gets its line appended at the end, in key
    // order.
    for (const auto& [key, outcome] : outcomes)
        if (!outcome.isEmpty())
            list_->addItem(outcome);
    FitToLines();
}

void ProblemsPanel::Clear() {
    list_->clear();
    trackOutcomes_.clear();
    list_->setMinimumHeight(kRunningHeight);
    list_->setMaximumHeight(QWIDGETSIZE_MAX);
    setMaximumHeight(QWIDGETSIZE_MAX);
}

// The problems at the end are one line per track: their list is no taller than that.
void ProblemsPanel::FitToLines() {
    // A row is the font's line spacing plus 4 pixels. The list is at least two rows tall and at
    // most one row per item, counting no fewer than two.
    const int row = list_->fontMetrics().lineSpacing() + 4;
    list_->setMinimumHeight(2 * row + 2 * list_->frameWidth());
    list_->setMaximumHeight(std::max(list_->count(), 2) * row + 2 * list_->frameWidth());
    // The group box's limit is the list's, plus the layout's top and bottom margins and one line
    // of the box's font.
    const QMargins margins = layout()->contentsMargins();
    setMaximumHeight(list_->maximumHeight() + margins.top() + margins.bottom() +
                     fontMetrics().height());
}
