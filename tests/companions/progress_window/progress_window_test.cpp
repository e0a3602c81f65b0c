// The companions' progress window fed with a copy's events, as the copy thread sends them.
#include "disk_info_sector.h"
#include "long_words.h"
#include "problems_panel.h"
#include "progress_window.h"
#include "when_modal.h"
#include "window_observer.h"
#include "window_parts.h"
#include "window_test_main.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <random>
#include <thread>

namespace {

TrackOutcome Outcome(TrackPosition position, int tries, std::vector<BadSector> bad = {}) {
    TrackOutcome outcome;
    outcome.position = position;
    outcome.logicalTrack = position.cylinder * 2 + position.side;
    outcome.tries = tries;
    outcome.goodSectors = 16 - int(bad.size());
    outcome.badSectors = std::move(bad);
    return outcome;
}

// A second pass of a 40-cylinder disk that reads tracks 0 and 7 again and keeps the rest: the
// first one read, the second one started.
void StartSecondPassOfTwoTracks(CopyObserver& observer) {
    observer.GeometryFound({{40, 2}, true, 0x17, {}, false});
    SecondPassPlan plan{2, 16, {}, {}};
    for (int track = 0; track < 80; ++track)
        (track == 0 || track == 7 ? plan.tracksToRead : plan.tracksKept)
            .push_back({track / 2, track % 2});
    observer.SecondPassPlanned(plan);
    observer.TrackStarted({0, 0}, 0);
    observer.TrackDone(Outcome({0, 0}, 1));
    observer.TrackStarted({3, 1}, 7);
}

} // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Events sent from another thread land in the window in order.
    void eventsFromTheCopyThreadFillTheMap() {
        ProgressWindow window({"pullimg.exe: A: -> disk1.trd", false, false});
        window.show();
        WindowObserver observer(window);
        const BadSector bad{{1, 0}, 5, SectorStatus::CrcError, 0x2400};
        std::thread copy([&] {
            observer.GeometryFound({{40, 2}, true, 0x17, {}, false});
            observer.TrackStarted({0, 0}, 0);
            observer.TrackDone(Outcome({0, 0}, 1));
            observer.TrackStarted({0, 1}, 1);
            observer.Retry({0, 1}, 1, false);
            observer.TrackDone(Outcome({0, 1}, 2));
            observer.TrackStarted({1, 0}, 2);
            observer.BadSectorFound(bad);
            observer.TrackDone(Outcome({1, 0}, 7, {bad}));
            observer.TrackStarted({1, 1}, 3);
        });
        copy.join();
        QTRY_COMPARE(Map(window)->StateOf({1, 1}), TrackMap::State::Working);
        QCOMPARE(window.windowTitle(), QString("pullimg.exe: A: -> disk1.trd"));
        QCOMPARE(Map(window)->Geometry(), (DiskGeometry{40, 2}));
        QCOMPARE(Map(window)->StateOf({0, 0}), TrackMap::State::Good);
        QCOMPARE(Map(window)->StateOf({0, 1}), TrackMap::State::Retried);
        QCOMPARE(Map(window)->StateOf({1, 0}), TrackMap::State::Bad);
        QCOMPARE(Map(window)->StateOf({2, 0}), TrackMap::State::Pending);
        QCOMPARE(Progress(window)->value(), 3);
        QCOMPARE(Progress(window)->maximum(), 80);
        QStringList problems;
        for (int i = 0; i < Problems(window)->count(); ++i)
            problems << Problems(window)->item(i)->text();
        QVERIFY2(problems.join('\n').contains("сектор 5, смещение в образе 0x02400: ошибка CRC"),
                 qPrintable(problems.join('\n')));
        QVERIFY(problems.join('\n').contains("цилиндр 0, сторона 1: повтор 1"));
        QCOMPARE(Button(window)->text(), QString("Отмена"));
    }

    // A second pass keeps most tracks from the earlier image: the map shows them as done
    // already, in a colour of their own that the legend names, and the progress counts only
    // the tracks read again.
    void secondPassShowsTheKeptTracksApart() {
        ProgressWindow window({"pullimg.exe: A: -> disk1.trd", false, false});
        window.show();
        WindowObserver observer(window);
        std::thread copy([&] {
            StartSecondPassOfTwoTracks(observer);
            observer.BadSectorFound({{3, 1}, 2, SectorStatus::CrcError, 0x7100});
        });
        copy.join();
        QTRY_COMPARE(Map(window)->StateOf({3, 1}), TrackMap::State::Working);
        QCOMPARE(Map(window)->StateOf({0, 0}), TrackMap::State::Good);
        QCOMPARE(Map(window)->StateOf({0, 1}), TrackMap::State::Kept);
        QCOMPARE(Map(window)->StateOf({39, 1}), TrackMap::State::Kept);
        QCOMPARE(Progress(window)->maximum(), 2);
        QCOMPARE(Progress(window)->value(), 1);
        for (auto other : {TrackMap::State::Pending, TrackMap::State::Working,
                           TrackMap::State::Good, TrackMap::State::Retried, TrackMap::State::Bad})
            QVERIFY(TrackMap::ColorOf(TrackMap::State::Kept) != TrackMap::ColorOf(other));
        QStringList legend;
        for (const QLabel* label : window.findChildren<QLabel*>())
            legend << label->text();
        QVERIFY2(legend.contains("была готова"), qPrintable(legend.join('|')));
        QVERIFY(Problems(window)->count() == 1 &&
                Problems(window)->item(0)->text().contains(
                    "цилиндр 3, сторона 1, сектор 2, смещение в образе 0x07100: ошибка CRC"));
    }

    // A second pass that finds another disk on a track it reads again starts over as an
    // ordinary pull: no track is kept or done any more, and the progress counts them all.
    void anotherDiskFoundDuringASecondPassStartsTheMapOver() {
        ProgressWindow window({"pullimg.exe: A: -> disk1.trd", false, false});
        window.show();
        WindowObserver observer(window);
        std::thread copy([&] {
            StartSecondPassOfTwoTracks(observer);
            observer.SecondPassRefused({true, "сектор 2 дорожки 7 другой", true});
            observer.TrackDone(Outcome({0, 0}, 1));
        });
        copy.join();
        QTRY_COMPARE(Progress(window)->value(), 1);
        QCOMPARE(Progress(window)->maximum(), 80);
        QCOMPARE(Map(window)->StateOf({0, 0}), TrackMap::State::Good);
        QCOMPARE(Map(window)->StateOf({0, 1}), TrackMap::State::Pending);
        QCOMPARE(Map(window)->StateOf({3, 1}), TrackMap::State::Pending);
        QCOMPARE(Map(window)->StateOf({39, 1}), TrackMap::State::Pending);
        QVERIFY(Problems(window)->count() == 1 &&
                Problems(window)->item(0)->text().contains("Читаю весь диск заново"));
    }

    // A track 0 that is no catalogue (random bytes under a valid info sector): the window lists
    // no files of it, and its summary gives the verdict right after the first line.
    void aTrackZeroThatIsNoCatalogueListsNoFiles() {
        ProgressWindow window({"pullimg.exe: A: -> x.trd", false, false});
        window.show();
        WindowObserver observer(window);
        std::array<std::uint8_t, kTrackSize> trackZero{};
        std::mt19937 random(5);
        std::ranges::generate(trackZero, [&] { return std::uint8_t(random() | 1); });
        const std::size_t info = kInfoSectorOffset;
        trackZero[info + kInfoTypeOffset] = 0x16;
        trackZero[info + kInfoIdOffset] = kTrDosId;
        PullSummary summary;
        summary.sectorsTotal = summary.sectorsCopied = 2560;
        summary.contents =
            DiskContents(ReadCatalogue(trackZero, SectorsRead().set()), kDefaultGeometry);
        summary.contents.Finish(trackZero, {});
        std::thread copy([&] { observer.PullFinished(summary); });
        copy.join();
        EndReport report = observer.Report();
        report.succeeded = true;
        window.Finish(report);

        QTRY_VERIFY(Result(window)->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(Files(window)->rowCount(), 0);
        QVERIFY(!Files(window)->isVisible());
        const QStringList lines = Summary(window)->toPlainText().split('\n');
        QVERIFY2(lines.size() == 2 &&
                     lines[1].startsWith("Внимание: на дорожке 0 не каталог TR-DOS: невозможных "
                                         "записей "),
                 qPrintable(lines.join('\n')));
    }

    void finishShowsTheResultAndClose() {
        ProgressWindow window({"pullimg.exe: A: -> x.trd", false, false});
        window.show();
        window.Finish({.succeeded = true, .verdict = "Образ диска создан.",
                       .summary = "Готово: 2560 секторов из 2560 прочитано"});
        QCOMPARE(Result(window)->text(), QString("Образ диска создан."));
        QCOMPARE(Button(window)->text(), QString("Закрыть"));
        QTest::mouseClick(Button(window), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    // A copy that did nothing (the drive was busy): the window counts down on Close and goes
    // by itself, or at once when Close is clicked.
    void countdownClosesTheFinishedWindow() {
        ProgressWindow window({"pullimg.exe: A: -> x.trd", false, false});
        window.show();
        window.Finish({.verdict = "Не удалось.",
                       .summary = "Ошибка: Дисковод A занят другой программой."});
        window.CloseAfterCountdown(2);
        QCOMPARE(Button(window)->text(), QString("Закрыть (2)"));
        QTRY_COMPARE_WITH_TIMEOUT(Button(window)->text(), QString("Закрыть (1)"), 5000);
        QVERIFY(window.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    }

    void closeDuringTheCountdownClosesAtOnce() {
        ProgressWindow window({"pullimg.exe: A: -> x.trd", false, false});
        window.show();
        window.Finish({.verdict = "Не удалось.",
                       .summary = "Ошибка: Дисковод A занят другой программой."});
        window.CloseAfterCountdown(5);
        QTest::mouseClick(Button(window), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    // Before a push: the image's catalogue is the step, its warnings are problems.
    void pushPreviewShowsTheCatalogueAndListsItsWarnings() {
        ProgressWindow window({"pushimg.exe: game.trd -> A:", true, false});
        window.show();
        WindowObserver observer(window);
        Catalogue catalogue;
        catalogue.info = DiskInfo{};
        catalogue.info->label = {'M', 'Y', ' ', 'G', 'A', 'M', 'E', 'S'};
        const std::vector<CatalogueWarning> warnings{
            {CheckFinding::FileCount, "в служебном секторе записано файлов 5"}};
        std::thread copy([&] { observer.PushPreviewed({catalogue, {}, warnings, false}); });
        copy.join();
        QTRY_COMPARE(Problems(window)->count(), 1);
        QCOMPARE(Problems(window)->item(0)->text(),
                 QString("Внимание: в служебном секторе записано файлов 5."));
        bool shown = false;
        for (const QLabel* label : window.findChildren<QLabel*>())
            shown = shown || label->text().contains("Диск «MY GAMES»: файлов 0");
        QVERIFY(shown);
    }

    void pullCancelsAtOnce() {
        ProgressWindow window({"pullimg.exe: A: -> x.trd", false, false});
        window.show();
        QTest::mouseClick(Button(window), Qt::LeftButton);
        QVERIFY(window.CancelWanted());
        QVERIFY(!Button(window)->isEnabled());
        QVERIFY(window.isVisible()); // until the copy has stopped and cleaned up
    }

    // Stopping a write leaves the disk partly written, so pushimg asks first.
    void pushAsksBeforeCancelling_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("no") << int(QMessageBox::No) << false;
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    }

    void pushAsksBeforeCancelling() {
        QFETCH(int, answer);
        QFETCH(bool, cancelled);
        ProgressWindow window({"pushimg.exe: x.trd -> A:", true, false});
        window.show();
        QString question;
        WhenModal([&](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            question = box->text();
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        QTest::mouseClick(Button(window), Qt::LeftButton);
        QVERIFY2(question.contains("не полностью"), qPrintable(question));
        QCOMPARE(window.CancelWanted(), cancelled);
    }

    // The copy ends while the stop question is open; an answer given after that (even Yes)
    // changes nothing: the window shows the result, and Close ends it.
    void stopQuestionAnsweredAfterTheCopyEnded_data() {
        QTest::addColumn<bool>("viaClose"); // the question came from closing the window
        QTest::newRow("Cancel button") << false;
        QTest::newRow("closing the window") << true;
    }

    void stopQuestionAnsweredAfterTheCopyEnded() {
        QFETCH(bool, viaClose);
        ProgressWindow window({"pushimg.exe: x.trd -> A:", true, false});
        window.show();
        QStringList buttons;
        WhenModal([&](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            window.Finish({.succeeded = true, .verdict = "Образ записан на диск.",
                           .summary = "Готово: записано дорожек 160 из 160"});
            box->button(QMessageBox::Yes)->click(); // too late
        });
        if (viaClose)
            window.close();
        else
            QTest::mouseClick(Button(window), Qt::LeftButton);

        QVERIFY(!window.CancelWanted());
        QCOMPARE(Result(window)->text(), QString("Образ записан на диск."));
        // Qt's own buttons speak Russian, as the rest of the window.
        QVERIFY2(buttons.contains("&Да") || buttons.contains("Да"), qPrintable(buttons.join('|')));
        if (viaClose) {
            QTRY_VERIFY(!window.isVisible()); // the window goes, as it was asked to
            return;
        }
        QCOMPARE(Button(window)->text(), QString("Закрыть"));
        QVERIFY(Button(window)->isEnabled());
        QTest::mouseClick(Button(window), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    // However much there is to show at the end, every part keeps its own place, and what is too
    // long scrolls: the file table, the problems, the summary.
    void endStateOfABadDiskShowsEveryPart() {
        ProgressWindow window({"pullimg.exe: A: -> x.trd", false, false});
        window.show();
        for (int i = 0; i < 50; ++i)
            window.Problems().Add(QString("цилиндр %1, сторона 0, сектор 5, смещение в образе "
                                      "0x00000: ошибка CRC данных — файл GAME.B (сектор %1 из 50)")
                                  .arg(i));
        std::vector<CatalogueRow> files;
        for (int i = 0; i < 40; ++i)
            files.push_back({.name = "FILE" + std::to_string(i) + ".C", .bytes = 1000 + i,
                             .sectors = 4, .track = 1 + i / 4, .sector = 1 + 4 * (i % 4),
                             .codeAddress = 32768});
        QStringList summary;
        for (int i = 0; i < 60; ++i)
            summary << QString("строка итога %1").arg(i);
        window.Finish({.verdict = "Образ создан, но не все сектора прочитались: они заполнены нулями.",
                       .files = files,
                       .damaged = {"FILE3.C", "FILE17.C"},
                       .summary = summary.join('\n')});

        QCOMPARE(Files(window)->rowCount(), 40);
        QCOMPARE(Files(window)->item(3, 0)->text(), QString("FILE3.C"));
        QCOMPARE(Files(window)->item(3, 0)->foreground().color(),
                 TrackMap::ColorOf(TrackMap::State::Bad));
        QVERIFY(Files(window)->item(4, 0)->foreground().color() !=
                TrackMap::ColorOf(TrackMap::State::Bad));
        QCOMPARE(Files(window)->item(0, 5)->text(), QString("адрес 32768"));
        QVERIFY(window.height() <= window.screen()->availableGeometry().height());
        const QList<QWidget*> parts{Problems(window), Files(window), Summary(window),
                                    Result(window), Button(window)};
        for (QWidget* part : parts) {
            QVERIFY2(part->isVisible(), qPrintable(part->metaObject()->className()));
            QVERIFY(window.rect().contains(QRect(part->mapTo(&window, QPoint()), part->size())));
        }
        for (int i = 0; i < parts.size(); ++i)
            for (int j = i + 1; j < parts.size(); ++j)
                QVERIFY(!QRect(parts[i]->mapTo(&window, QPoint()), parts[i]->size())
                             .intersects(QRect(parts[j]->mapTo(&window, QPoint()), parts[j]->size())));
        QCOMPARE(Summary(window)->toPlainText().count('\n'), 59); // every line, scrolling
    }

    // The end of a pull reads from the top: the verdict, the files in a table no taller than
    // its rows, each troubled track's problems folded into one line of its final outcome.
    void endStateLeadsWithTheVerdictAndFoldsEachTrack() {
        ProgressWindow window({"pullimg.exe: A: -> x.trd", false, false});
        window.show();
        WindowObserver observer(window);
        const BadSector bad{{0, 1}, 7, SectorStatus::CrcError, 0x1600,
                            "файл screen.C (сектор 5 из 27)"};
        std::thread copy([&] {
            observer.TrackStarted({0, 1}, 1);
            for (int attempt = 1; attempt <= 6; ++attempt)
                observer.Retry({0, 1}, attempt, attempt > 3);
            observer.BadSectorFound(bad);
            observer.TrackDone(Outcome({0, 1}, 7, {bad}));
            observer.TrackStarted({1, 0}, 2);
            observer.Retry({1, 0}, 1, false);
            observer.TrackDone(Outcome({1, 0}, 2));
            PullSummary summary;
            summary.unreadable = {bad};
            observer.PullFinished(summary);
        });
        copy.join();
        QTRY_COMPARE(Map(window)->StateOf({1, 0}), TrackMap::State::Retried);
        window.Problems().Add("Скорость 300 кбит/с вместо 250.");
        EndReport report = observer.Report();
        report.files.assign(3, CatalogueRow{.name = "hello.B", .bytes = 100, .sectors = 1});
        window.Finish(report);

        QCOMPARE(Result(window)->text(),
                 QString("Образ создан, 1 сектор не прочитан: файл screen.C (сектор 5 из 27)"));
        QStringList problems;
        for (int i = 0; i < Problems(window)->count(); ++i)
            problems << Problems(window)->item(i)->text();
        QCOMPARE(problems, (QStringList{"цилиндр 0, сторона 1: сектор 7 не прочитан после 6 повторов",
                                        "цилиндр 1, сторона 0: готова после 1 повтора",
                                        "Скорость 300 кбит/с вместо 250."}));
        const auto top = [&](QWidget* part) { return part->mapTo(&window, QPoint()).y(); };
        QVERIFY(top(Result(window)) < top(Map(window)));
        QVERIFY(top(Files(window)) < top(Problems(window)));
        QVERIFY(Files(window)->height() <=
                Files(window)->horizontalHeader()->height() +
                    3 * Files(window)->verticalHeader()->defaultSectionSize() + 8);
    }

    // Closing the window during the copy stops the copy; the window goes once it has stopped.
    void closingWhileRunningCancelsThenCloses() {
        ProgressWindow window({"pullimg.exe: A: -> x.trd", false, false});
        window.show();
        window.close();
        QVERIFY(window.isVisible());
        QVERIFY(window.CancelWanted());
        window.Finish({.verdict = "Отменено: образ не создан, прежний файл образа не тронут."});
        QTRY_VERIFY(!window.isVisible());
    }

    // A long word may break anywhere between its characters, never inside one: not between
    // the two halves of a character outside the basic plane, nor before an accent.
    void longWordsBreakOnlyBetweenWholeCharacters() {
        const QString word = QString("й").repeated(10) + QString::fromUtf8("😀").repeated(10) +
                             QString("e\u0301").repeated(10);
        const QString broken = BreakableLongWords("в " + word + ".");
        QCOMPARE(QString(broken).remove(QChar(0x200B)), "в " + word + ".");
        QVERIFY(broken.count(QChar(0x200B)) >= 20);
        for (qsizetype at = 1; at + 1 < broken.size(); ++at) {
            if (broken[at] == QChar(0x200B)) {
                QVERIFY2(!broken[at - 1].isHighSurrogate() && !broken[at + 1].isLowSurrogate() &&
                             !broken[at + 1].isMark(),
                         qPrintable(QString::number(at)));
            }
        }
    }
};

KS_WINDOW_TEST_MAIN(ProgressWindowTest)
#include "progress_window_test.moc"
