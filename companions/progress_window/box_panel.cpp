/*
 * A group box, hidden at first, that holds a word-wrapping list with one item per disk of a box
 * and scrolls to the newest; a damaged disk's line takes the track map's Bad colour and a bold
 * font.
 */
#include "box_panel.h"

#include "long_words.h"
#include "track_map.h"
#include "window_messages.h"

#include <QListWidget>
#include <QVBoxLayout>

BoxPanel::BoxPanel(QWidget* parent) : QGroupBox(BoxHeading(), parent) {
    auto* column = new QVBoxLayout(this);
    record_ = new QListWidget(this);
    record_->setObjectName("boxRecord");
    record_->setWordWrap(true);
    record_->setMinimumHeight(60);
    column->addWidget(record_);
    hide();
}

void BoxPanel::AddDisk(const QString& line, bool whole) {
    // The item is added to the list by its parent argument, and long words get break points so
    // that a wide file name wraps.
    auto* item = new QListWidgetItem(BreakableLongWords(line), record_);
    if (!whole) {
        item->setForeground(TrackMap::ColorOf(TrackMap::State::Bad));
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    record_->scrollToBottom();
}
