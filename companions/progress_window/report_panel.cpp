/*
 * Builds the head of an end report: a bold verdict label, a damage label and a files table in a
 * group box. Clear() hides all of it at construction, and it stays hidden until Show() fills it
 * from an EndReport. Show() sets the verdict's text and colour, and shows the damage lines only
 * when there are some. It passes the catalogue rows to ShowFiles(), which rebuilds the table,
 * marks damaged files in red and sizes the table to its rows.
 */
#include "report_panel.h"

#include "long_words.h"
#include "track_map.h"
#include "window_messages.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Green for success, red otherwise; the damage label and the damaged rows use the track map's Bad
// colour instead.
QColor VerdictColor(bool succeeded) { return succeeded ? QColor(0, 0x80, 0) : QColor(0xc0, 0, 0); }

// Changes only the text colour, in a copy of the label's own palette, so its other colour roles
// stay as they were.
void Colour(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

ReportPanel::ReportPanel(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    verdict_ = new QLabel(this);
    verdict_->setObjectName("verdict");
    // The verdict stands out: larger and bold. The classic font has no bold of its own, so a
    // plain sans face takes over here.
    QFont verdictFont("Liberation Sans");
    verdictFont.setPixelSize(13);
    verdictFont.setBold(true);
    verdict_->setFont(verdictFont);
    verdict_->setTextFormat(Qt::PlainText);
    verdict_->setWordWrap(true);
    column->addWidget(verdict_);
    damage_ = new QLabel(this);
    damage_->setObjectName("damage");
    damage_->setTextFormat(Qt::PlainText);
    damage_->setWordWrap(true);
    Colour(damage_, TrackMap::ColorOf(TrackMap::State::Bad));
    column->addWidget(damage_);

    filesBox_ = new QGroupBox(FilesHeading(), this);
    auto* filesColumn = new QVBoxLayout(filesBox_);
    files_ = new QTableWidget(0, int(FileColumns().size()), filesBox_);
    files_->setObjectName("files");
    files_->setHorizontalHeaderLabels(FileColumns());
    files_->verticalHeader()->hide();
    // Row height is the font's line height plus 6 pixels; ShowFiles() reads this same value back
    // to size the table.
    files_->verticalHeader()->setDefaultSectionSize(files_->fontMetrics().height() + 6);
    files_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    files_->setSelectionBehavior(QAbstractItemView::SelectRows);
    files_->horizontalHeader()->setStretchLastSection(true);
    filesColumn->addWidget(files_);
    column->addWidget(filesBox_);
    // Every part starts hidden, so the panel takes no room while the copy runs.
    Clear();
}

void ReportPanel::Show(const EndReport& report) {
    verdict_->setText(BreakableLongWords(report.verdict));
    Colour(verdict_, VerdictColor(report.succeeded));
    verdict_->show();
    damage_->setText(BreakableLongWords(report.damage.join('\n')));
    // An empty damage list hides the label, but its text is still replaced.
    damage_->setVisible(!report.damage.isEmpty());
    ShowFiles(report.files, report.damaged);
}

void ReportPanel::Clear() {
    verdict_->clear();
    verdict_->hide();
    damage_->clear();
    damage_->hide();
    files_->setRowCount(0);
    filesBox_->hide();
}

int ReportPanel::VerdictWidth() const {
    // Measures the text as a single line, ignoring word wrap, so the result is the width needed to
    // keep the verdict unbroken.
    return verdict_->fontMetrics().horizontalAdvance(verdict_->text());
}

void ReportPanel::ShowFiles(const std::vector<CatalogueRow>& files, const QStringList& damaged) {
    // Setting the row count replaces any earlier rows; each item set below then belongs to the
    // table.
    files_->setRowCount(int(files.size()));
    for (int row = 0; row < int(files.size()); ++row) {
        const CatalogueRow& file = files[std::size_t(row)];
        const QStringList cells{QString::fromStdString(file.name), QString::number(file.bytes),
                                QString::number(file.sectors), QString::number(file.track),
                                QString::number(file.sector),
                                QString::fromStdString(StartText(file))};
        // Damage is matched by exact file name, so every row with a listed name turns red.
        const bool hurt = damaged.contains(QString::fromStdString(file.name));
        for (int column = 0; column < int(cells.size()); ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            // Columns 1 to 4 (bytes, sectors, track, sector) hold plain numbers and align right;
            // the name and the start stay left.
            if (column > 0 && column < 5)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (hurt) {
                cell->setForeground(TrackMap::ColorOf(TrackMap::State::Bad));
                cell->setToolTip(DamagedFileTip());
            }
            files_->setItem(row, column, cell);
        }
    }
    files_->resizeColumnsToContents();
    // No taller than its rows; where the screen is too small for them all, it scrolls.
    const int frame = files_->horizontalHeader()->sizeHint().height() + 2 * files_->frameWidth();
    const int row = files_->verticalHeader()->defaultSectionSize();
    files_->setMaximumHeight(frame + int(files.size()) * row);
    files_->setMinimumHeight(frame + std::min(int(files.size()), 3) * row);
    // An empty catalogue hides the whole group box, heading included.
    filesBox_->setVisible(!files.empty());
}
