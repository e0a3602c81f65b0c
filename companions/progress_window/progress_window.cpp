#include "progress_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString Clock(qint64 ms) {
    const qint64 seconds = ms / 1000;
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

QWidget* Legend(QWidget* parent) {
    auto* legend = new QWidget(parent);
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    const std::pair<TrackMap::State, const char*> entries[] = {
        {TrackMap::State::Pending, "ждёт"},   {TrackMap::State::Good, "готова"},
        {TrackMap::State::Retried, "повтор"}, {TrackMap::State::Bad, "ошибка"},
        {TrackMap::State::Working, "сейчас"}, {TrackMap::State::Kept, "была готова"}};
    for (const auto& [state, text] : entries) {
        auto* swatch = new QLabel(legend);
        swatch->setFixedSize(10, 10);
        swatch->setStyleSheet("background: " + TrackMap::ColorOf(state).name());
        row->addWidget(swatch);
        row->addWidget(new QLabel(QString::fromUtf8(text), legend));
        row->addSpacing(6);
    }
    row->addStretch();
    return legend;
}

} // namespace

ProgressWindow::ProgressWindow(const Options& options, QWidget* parent)
    : QWidget(parent, Qt::Window), options_(options) {
    setWindowTitle(options.title);
    setMinimumWidth(440);
    auto* column = new QVBoxLayout(this);

    result_ = new QLabel(this);
    // The verdict stands out: larger and bold, in the colour Finish gives it. The classic
    // font has no bold of its own, so a plain sans face takes over here.
    QFont verdict("Liberation Sans");
    verdict.setPixelSize(13);
    verdict.setBold(true);
    result_->setFont(verdict);
    result_->setTextFormat(Qt::PlainText);
    result_->setWordWrap(true);
    result_->hide();
    column->addWidget(result_);
    damage_ = new QLabel(this);
    damage_->setTextFormat(Qt::PlainText);
    damage_->setWordWrap(true);
    QPalette damagePalette = damage_->palette();
    damagePalette.setColor(QPalette::WindowText, TrackMap::ColorOf(TrackMap::State::Bad));
    damage_->setPalette(damagePalette);
    damage_->hide();
    column->addWidget(damage_);

    auto* tracks = new QGroupBox(" Дорожки ", this);
    auto* tracksColumn = new QVBoxLayout(tracks);
    map_ = new TrackMap(tracks);
    map_->setFixedHeight(30);
    tracksColumn->addWidget(map_);
    tracksColumn->addWidget(Legend(tracks));
    column->addWidget(tracks);

    progress_ = new QProgressBar(this);
    progress_->setFormat("%v из %m дорожек");
    column->addWidget(progress_);
    step_ = new QLabel("Подготовка…", this);
    times_ = new QLabel(this);
    column->addWidget(step_);
    column->addWidget(times_);

    filesBox_ = new QGroupBox(" Файлы на диске ", this);
    auto* filesColumn = new QVBoxLayout(filesBox_);
    files_ = new QTableWidget(0, 6, filesBox_);
    files_->setHorizontalHeaderLabels({"Файл", "Байт", "Секторов", "Дорожка", "Сектор", "Старт"});
    files_->verticalHeader()->hide();
    files_->verticalHeader()->setDefaultSectionSize(files_->fontMetrics().height() + 6);
    files_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    files_->setSelectionBehavior(QAbstractItemView::SelectRows);
    files_->horizontalHeader()->setStretchLastSection(true);
    filesColumn->addWidget(files_);
    column->addWidget(filesBox_);
    filesBox_->hide();

    problemsBox_ = new QGroupBox(" Проблемы ", this);
    auto* problemsColumn = new QVBoxLayout(problemsBox_);
    problems_ = new QListWidget(problemsBox_);
    problems_->setMinimumHeight(80);
    problems_->setWordWrap(true);
    problems_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    problemsColumn->addWidget(problems_);
    column->addWidget(problemsBox_, 1);

    summary_ = new QPlainTextEdit(this);
    summary_->setReadOnly(true);
    summary_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    summary_->setFixedHeight(3 * summary_->fontMetrics().lineSpacing() + 10);
    summary_->hide();
    column->addWidget(summary_);

    boxBox_ = new QGroupBox(" Диски коробки ", this);
    auto* boxColumn = new QVBoxLayout(boxBox_);
    boxRecord_ = new QListWidget(boxBox_);
    boxRecord_->setWordWrap(true);
    boxRecord_->setMinimumHeight(60);
    boxColumn->addWidget(boxRecord_);
    column->addWidget(boxBox_, 1);
    boxBox_->hide();

    boxButton_ = new QPushButton("Читать следующие диски", this);
    boxButton_->hide();
    sameDiskButton_ = new QPushButton("Прочитать ещё раз", this);
    sameDiskButton_->hide();
    button_ = new QPushButton("Отмена", this);
    button_->setFixedSize(89, 25);
    detailButton_ = new QPushButton("Подробно", this);
    detailButton_->setCheckable(true);
    detailButton_->hide();
    connect(detailButton_, &QPushButton::toggled, this, [this](bool all) {
        const int lines = all ? summary_->document()->lineCount() : 3;
        summary_->setFixedHeight(std::min(lines, 30) * summary_->fontMetrics().lineSpacing() + 10);
        FitToContents();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(detailButton_);
    buttons->addStretch();
    buttons->addWidget(sameDiskButton_);
    buttons->addWidget(boxButton_);
    buttons->addWidget(button_);
    column->addLayout(buttons);
    connect(button_, &QPushButton::clicked, this, &ProgressWindow::ButtonClicked);
    connect(boxButton_, &QPushButton::clicked, this, [this] { AnswerBox(true); });
    connect(sameDiskButton_, &QPushButton::clicked, this, [this] {
        sameDiskButton_->hide();
        if (boxControls_.readSameDisk)
            boxControls_.readSameDisk();
    });

    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, &ProgressWindow::ShowTimes);
    clock_->start(500);
    elapsed_.start();
    SetGeometry(kDefaultGeometry);
    ShowTimes();
}

void ProgressWindow::SetGeometry(const DiskGeometry& geometry) {
    map_->SetGeometry(geometry);
    progress_->setRange(0, geometry.Tracks());
    progress_->setValue(tracksDone_ = 0);
}

void ProgressWindow::TracksKept(const std::vector<TrackPosition>& kept) {
    for (const TrackPosition& position : kept)
        map_->SetState(position, TrackMap::State::Kept);
    progress_->setRange(0, map_->Geometry().Tracks() - int(kept.size()));
}

void ProgressWindow::SetStep(const QString& step) {
    step_->setText(step);
}

void ProgressWindow::TrackStarted(TrackPosition position, const QString& step) {
    map_->SetState(position, TrackMap::State::Working);
    SetStep(step);
}

void ProgressWindow::TrackRetried(TrackPosition position) {
    map_->SetState(position, TrackMap::State::Retried);
}

void ProgressWindow::TrackFinished(TrackPosition position, TrackMap::State state) {
    map_->SetState(position, state);
    progress_->setValue(++tracksDone_);
    ShowTimes();
}

namespace {

// The key a track's problems carry in the list, to be folded at its end.
int TrackKey(TrackPosition track) { return track.cylinder * 2 + track.side + 1; }

} // namespace

void ProgressWindow::AddProblem(const QString& problem, std::optional<TrackPosition> track) {
    auto* item = new QListWidgetItem(problem, problems_);
    if (track)
        item->setData(Qt::UserRole, TrackKey(*track));
    problems_->scrollToBottom();
}

void ProgressWindow::TrackOutcome(TrackPosition track, const QString& outcome) {
    trackOutcomes_[TrackKey(track)] = outcome;
}

// Each track's problems become its one line, where the first of them stood.
void ProgressWindow::FoldTrackProblems() {
    std::map<int, QString> outcomes = std::move(trackOutcomes_);
    trackOutcomes_.clear();
    for (int row = 0; row < problems_->count();) {
        QListWidgetItem* item = problems_->item(row);
        const auto outcome = outcomes.find(item->data(Qt::UserRole).toInt());
        if (item->data(Qt::UserRole).isNull() || outcome == outcomes.end()) {
            ++row;
        } else if (!outcome->second.isEmpty()) {
            item->setText(outcome->second);
            item->setData(Qt::UserRole, {});
            outcome->second.clear(); // said once
            ++row;
        } else {
            delete problems_->takeItem(row);
        }
    }
    for (const auto& [key, outcome] : outcomes)
        if (!outcome.isEmpty())
            problems_->addItem(outcome);
}

void ProgressWindow::ShowDamage(const QStringList& lines) {
    damage_->setText(lines.join('\n'));
}

void ProgressWindow::ShowFiles(const std::vector<CatalogueRow>& files, const QStringList& damaged) {
    files_->setRowCount(int(files.size()));
    for (int row = 0; row < int(files.size()); ++row) {
        const CatalogueRow& file = files[std::size_t(row)];
        const QStringList cells{QString::fromStdString(file.name), QString::number(file.bytes),
                                QString::number(file.sectors), QString::number(file.track),
                                QString::number(file.sector),
                                QString::fromStdString(StartText(file))};
        const bool hurt = damaged.contains(QString::fromStdString(file.name));
        for (int column = 0; column < int(cells.size()); ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            if (column > 0 && column < 5)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (hurt) {
                cell->setForeground(TrackMap::ColorOf(TrackMap::State::Bad));
                cell->setToolTip("Файл повреждён: часть его секторов не прочиталась.");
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
    filesBox_->setVisible(!files.empty());
}

void ProgressWindow::Finish(bool succeeded, const QString& summary, const QString& result) {
    finished_ = true;
    waitingForDisk_ = false;
    sameDiskButton_->hide();
    // A stop asked about while the copy ended has nothing left to stop.
    if (question_)
        question_->done(QMessageBox::No);
    clock_->stop();
    ShowTimes();
    FoldTrackProblems();
    summary_->setPlainText(summary);
    summary_->setVisible(!summary.isEmpty());
    detailButton_->setVisible(summary.count('\n') >= 3);
    result_->setText(result);
    result_->show();
    damage_->setVisible(!damage_->text().isEmpty());
    QPalette palette = result_->palette();
    palette.setColor(QPalette::WindowText, succeeded ? QColor(0, 0x80, 0) : QColor(0xc0, 0, 0));
    result_->setPalette(palette);
    button_->setText("Закрыть");
    button_->setEnabled(true);
    button_->setFocus();
    FitToContents();
    if (closeWhenDone_ || options_.closeWhenDone)
        QTimer::singleShot(0, this, &QWidget::close);
}

// The end state shows more than the running copy did: the window grows to show it, as far as
// the screen allows; what is still longer scrolls.
void ProgressWindow::FitToContents() {
    // The problems at the end are one line per track: their list is no taller than that.
    const int row = problems_->fontMetrics().lineSpacing() + 4;
    problems_->setMinimumHeight(2 * row + 2 * problems_->frameWidth());
    problems_->setMaximumHeight(std::max(problems_->count(), 2) * row + 2 * problems_->frameWidth());
    const QMargins margins = problemsBox_->layout()->contentsMargins();
    problemsBox_->setMaximumHeight(problems_->maximumHeight() + margins.top() + margins.bottom() +
                                   problemsBox_->fontMetrics().height());
    layout()->activate();
    QSize wanted = sizeHint();
    // The verdict on one line where the screen is wide enough.
    const int verdictWidth = result_->fontMetrics().horizontalAdvance(result_->text()) +
                             layout()->contentsMargins().left() +
                             layout()->contentsMargins().right() + 8;
    wanted.setWidth(std::max({wanted.width(), width(), verdictWidth}));
    const QRect screen = this->screen()->availableGeometry();
    resize(std::min(wanted.width(), screen.width()), std::min(wanted.height(), screen.height()));
}

void ProgressWindow::OfferBox(const QString& nextImage, std::function<void(bool)> answer,
                              BoxControls controls) {
    boxAnswer_ = std::move(answer);
    boxControls_ = std::move(controls);
    boxButton_->setToolTip("Следующий диск будет прочитан в " + nextImage +
                           ", как только его вставят.");
    boxButton_->show();
    // Closing on its own (scripts, tests) is the answer "no".
    if (closeWhenDone_ || options_.closeWhenDone)
        AnswerBox(false);
}

void ProgressWindow::AnswerBox(bool box) {
    if (!boxAnswer_)
        return;
    const auto answer = std::move(boxAnswer_);
    boxAnswer_ = nullptr;
    boxButton_->hide();
    if (box) {
        inBox_ = true;
        finished_ = false;
        button_->setText("Закончить");
        boxBox_->show();
    }
    answer(box);
}

void ProgressWindow::BoxWaiting(const QString& text, bool sameDiskIn) {
    waitingForDisk_ = true;
    cancelWanted_ = false; // a cancel stops one disk of a box; the box goes on
    SetStep(text);
    sameDiskButton_->setVisible(sameDiskIn);
    button_->setText("Закончить");
    button_->setEnabled(true);
    if (closeWhenDone_)
        EndBox();
}

void ProgressWindow::BoxDiskStarted(const QString& step) {
    waitingForDisk_ = false;
    cancelWanted_ = false;
    sameDiskButton_->hide();
    problems_->clear();
    problems_->setMinimumHeight(80);
    problems_->setMaximumHeight(QWIDGETSIZE_MAX);
    problemsBox_->setMaximumHeight(QWIDGETSIZE_MAX);
    trackOutcomes_.clear();
    filesBox_->hide();
    summary_->hide();
    detailButton_->hide();
    result_->clear();
    result_->hide();
    damage_->clear();
    damage_->hide();
    SetGeometry(kDefaultGeometry);
    elapsed_.restart();
    clock_->start(500);
    button_->setText("Отмена");
    button_->setEnabled(true);
    SetStep(step);
}

void ProgressWindow::BoxDiskDone(const QString& line, bool whole) {
    auto* item = new QListWidgetItem(line, boxRecord_);
    if (!whole) {
        item->setForeground(TrackMap::ColorOf(TrackMap::State::Bad));
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    boxRecord_->scrollToBottom();
    clock_->stop();
    // The disk's line leads, as a single pull's verdict does.
    result_->setText(line);
    QPalette palette = result_->palette();
    palette.setColor(QPalette::WindowText, whole ? QColor(0, 0x80, 0) : QColor(0xc0, 0, 0));
    result_->setPalette(palette);
    result_->show();
    FitToContents();
}

void ProgressWindow::EndBox() {
    button_->setEnabled(false);
    sameDiskButton_->hide();
    SetStep("Заканчиваю…");
    if (boxControls_.endBox)
        boxControls_.endBox();
}

void ProgressWindow::CancelAndClose() {
    closeWhenDone_ = true;
    if (boxAnswer_)
        AnswerBox(false);
    if (inBox_ && !finished_)
        EndBox();
    if (finished_)
        close();
    else
        RequestCancel();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    if (boxAnswer_)
        AnswerBox(false);
    if (finished_) {
        event->accept();
        return;
    }
    if (inBox_) {
        // The disk being read stops, the box ends, and then the window goes.
        event->ignore();
        closeWhenDone_ = true;
        EndBox();
        if (!waitingForDisk_)
            RequestCancel();
        return;
    }
    // The copy has to stop and clean up first; the window closes when it has.
    event->ignore();
    if (cancelWanted_)
        return;
    switch (ConfirmCancel()) {
    case Answer::Stop:
        closeWhenDone_ = true;
        RequestCancel();
        break;
    case Answer::CopyEnded: // nothing to stop any more: the window goes as asked
        QTimer::singleShot(0, this, &QWidget::close);
        break;
    case Answer::GoOn:
        break;
    }
}

void ProgressWindow::ButtonClicked() {
    if (finished_)
        close();
    else if (inBox_ && waitingForDisk_)
        EndBox();
    else if (ConfirmCancel() == Answer::Stop)
        RequestCancel();
}

ProgressWindow::Answer ProgressWindow::ConfirmCancel() {
    if (!options_.askBeforeCancel)
        return Answer::Stop;
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    "Остановить запись? Диск останется записанным не полностью, и TR-DOS может "
                    "его не прочитать.",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    question_ = &box;
    const int answer = box.exec();
    question_ = nullptr;
    // The copy may have ended while the question was open: then whatever the answer, there is
    // nothing to stop.
    if (finished_)
        return Answer::CopyEnded;
    return answer == QMessageBox::Yes ? Answer::Stop : Answer::GoOn;
}

void ProgressWindow::RequestCancel() {
    if (finished_)
        return;
    cancelWanted_ = true;
    if (options_.cancelCopy)
        options_.cancelCopy();
    button_->setEnabled(false);
    SetStep("Останавливаю после текущей дорожки…");
}

void ProgressWindow::ShowTimes() {
    const qint64 ms = elapsed_.elapsed();
    QString text = "Прошло " + Clock(ms);
    const int total = progress_->maximum();
    if (!finished_ && tracksDone_ > 0 && tracksDone_ < total)
        text += ", осталось около " + Clock(ms * (total - tracksDone_) / tracksDone_);
    times_->setText(text);
}
