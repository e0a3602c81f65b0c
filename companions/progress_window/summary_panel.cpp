/*
 * A read-only text view folded to three lines, or opened to all of its lines up to thirty, by its
 * checkable detail button. Each toggle refits the height and emits HeightChanged() so the window
 * can resize.
 */
#include "summary_panel.h"

#include "window_messages.h"

#include <QPushButton>
#include <algorithm>

namespace {

constexpr int kFoldedLines = 3;
constexpr int kMostLines = 30;

} // namespace

SummaryPanel::SummaryPanel(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("summary");
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The button's parent is the panel's parent, so the window can lay it out among its own
    // buttons.
    detail_ = new QPushButton(DetailButtonText(), parent);
    detail_->setObjectName("detailButton");
    detail_->setCheckable(true);
    connect(detail_, &QPushButton::toggled, this, [this](bool all) {
        ShowLines(all);
        emit HeightChanged();
    });
    ShowLines(false);
    Clear();
}

void SummaryPanel::Show(const QString& summary) {
    setPlainText(summary);
    setVisible(!summary.isEmpty());
    // Three newlines mean four or more lines, the first case where folding to three hides
    // anything.
    detail_->setVisible(summary.count('\n') >= kFoldedLines);
}

void SummaryPanel::Clear() {
    clear();
    hide();
    detail_->hide();
}

void SummaryPanel::ShowLines(bool all) {
    const int lines = all ? document()->lineCount() : kFoldedLines;
    setFixedHeight(std::min(lines, kMostLines) * fontMetrics().lineSpacing() + 10);
}
