// A box of disks in the progress window: the real pull on an EDSK stand-in drive, its disk
// swapped by putting another file in its place, the window's buttons clicked as a user would.
#include "copy_messages.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "progress_window.h"
#include "run_copy.h"
#include "scratch_folder.h"
#include "window_box_host.h"
#include "window_observer.h"
#include "window_test_main.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

void PutIn(const ScratchFolder& folder, const std::vector<std::uint8_t>& contents) {
    WriteEdskDisk(folder.Path("next.dsk"), {}, contents);
    std::filesystem::rename(folder.Path("next.dsk"), folder.Path("disk.dsk"));
}

QString RecordLine(const ProgressWindow& window, int row) {
    return window.BoxRecord()->item(row)->text();
}

} // namespace

class BoxWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Three disks read, one of them cancelled part-way: that one leaves no image and the box
    // goes on, its name taken by the next disk; "Закончить" ends the box and leaves the list.
    void readsEachSwappedDiskAndCancelStopsOnlyThatDisk() {
        ScratchFolder folder;
        const auto first = TestImage(kDefaultGeometry, 81), second = TestImage(kDefaultGeometry, 82),
                   cancelled = TestImage(kDefaultGeometry, 83),
                   third = TestImage(kDefaultGeometry, 84);
        WriteEdskDisk(folder.Path("disk.dsk"), {}, first);
        setenv("TRDOS_DRIVE_A", folder.Path("disk.dsk").c_str(), 1);
        setenv("TRDOS_STANDIN_TRACK_DELAY_MS", "5", 1);

        std::atomic<bool> cancel = false, windowCancelled = false;
        ProgressWindow window({"pullimg.exe: A: -> box.trd", false, false, [&] {
                                   windowCancelled = true;
                                   cancel = true;
                               }});
        window.show();
        WindowObserver observer(window);
        const auto showResult = [&](ExitCode code) {
            window.Finish(code == ExitCode::Done, QString::fromStdString(observer.Summary()),
                          QString::fromStdString(ResultInWords(ToolKind::Read, code)));
        };
        // The program hands the window a plain function to clear its cancel flag.
        static std::atomic<bool>* forget = nullptr;
        forget = &cancel;
        WindowBoxHost box(window, showResult, windowCancelled, [] { *forget = false; });
        const CopyRequest request{DriveLetter::A, HeadConvention::TrDos, DataRate::Kbps250,
                                  folder.Path("box.trd")};
        CopyResult result;
        std::thread copy([&] {
            result = RunCopy(ToolKind::Read, request, observer, [&] { return bool(cancel); },
                             &box);
        });

        QTRY_VERIFY_WITH_TIMEOUT(window.BoxButton()->isVisible(), 20000);
        QCOMPARE(window.Button()->text(), QString("Закрыть"));
        QTest::mouseClick(window.BoxButton(), Qt::LeftButton);
        QTRY_VERIFY(window.Step()->text().contains("box-002.trd"));
        QCOMPARE(window.Button()->text(), QString("Закончить"));

        PutIn(folder, second);
        QTRY_COMPARE_WITH_TIMEOUT(window.BoxRecord()->count(), 2, 20000);
        QTRY_VERIFY(window.Step()->text().contains("box-003.trd"));

        PutIn(folder, cancelled);
        QTRY_COMPARE_WITH_TIMEOUT(window.Button()->text(), QString("Отмена"), 10000);
        QTRY_VERIFY(window.Progress()->value() >= 3);
        QTest::mouseClick(window.Button(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window.BoxRecord()->count(), 3, 10000);
        QVERIFY2(RecordLine(window, 2).contains("прерван"), qPrintable(RecordLine(window, 2)));
        QCOMPARE(window.BoxRecord()->item(2)->foreground().color(),
                 TrackMap::ColorOf(TrackMap::State::Bad));
        // Still waiting, for the same name.
        QTRY_VERIFY(window.Step()->text().contains("box-003.trd"));
        QCOMPARE(window.Button()->text(), QString("Закончить"));

        PutIn(folder, third);
        QTRY_COMPARE_WITH_TIMEOUT(window.BoxRecord()->count(), 4, 20000);
        QTRY_VERIFY(window.Button()->isEnabled() && window.Button()->text() == "Закончить");
        QTest::mouseClick(window.Button(), Qt::LeftButton);
        copy.join();
        showResult(result.code);

        QCOMPARE(int(result.code), int(ExitCode::Cancelled));
        QCOMPARE(window.Button()->text(), QString("Закрыть"));
        QVERIFY(window.BoxRecord()->isVisible());
        QVERIFY(RecordLine(window, 0).startsWith("Диск 1: box.trd"));
        QVERIFY(RecordLine(window, 3).startsWith("Диск 4: box-003.trd"));
        QVERIFY(ReadFileBytes(folder.Path("box.trd")) == first);
        QVERIFY(ReadFileBytes(folder.Path("box-002.trd")) == second);
        QVERIFY(ReadFileBytes(folder.Path("box-003.trd")) == third);
        QCOMPARE(folder.Names(), (std::vector<std::string>{"box-002.trd", "box-003.trd",
                                                           "box.trd", "disk.dsk"}));
        unsetenv("TRDOS_DRIVE_A");
        unsetenv("TRDOS_STANDIN_TRACK_DELAY_MS");
    }

    // Closing the window instead of choosing the box, or a window that closes by itself, is
    // the answer "no".
    void closingAnswersTheOfferWithNo() {
        for (const bool closesByItself : {false, true}) {
            ProgressWindow window({"pullimg.exe: A: -> x.trd", false, closesByItself});
            window.show();
            window.Finish(true, "", "Образ диска создан.");
            std::optional<bool> answer;
            window.OfferBox("x-002.trd", [&](bool box) { answer = box; }, {});
            if (!closesByItself) {
                QVERIFY(window.BoxButton()->isVisible());
                window.close();
            }
            QCOMPARE(answer, std::optional<bool>(false));
            QTRY_VERIFY(!window.isVisible());
        }
    }
};

KS_WINDOW_TEST_MAIN(BoxWindowTest)
#include "box_window_test.moc"
