// A box of disks in the progress window: the real pull on an EDSK stand-in drive, its disk
// swapped by putting another file in its place, the window's buttons clicked as a user would.
#include "edsk_writer.h"
#include "file_bytes.h"
#include "run_copy.h"
#include "scratch_folder.h"
#include "window_parts.h"
#include "window_session.h"
#include "window_test_main.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace {

void PutIn(const ScratchFolder& folder, const std::vector<std::uint8_t>& contents) {
    WriteEdskDisk(folder.Path("next.dsk"), {}, contents);
    std::filesystem::rename(folder.Path("next.dsk"), folder.Path("disk.dsk"));
}

// Whether every line of a word-wrapped label's text fits its width, as the label lays it out:
// a word that can't be broken runs past the line's end and is cut there.
bool EveryLineFits(const QLabel& label) {
    QTextLayout layout(label.text(), label.font());
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrapping);
    const qreal width = label.contentsRect().width();
    bool fits = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        fits = fits && line.naturalTextWidth() <= width;
    }
    layout.endLayout();
    return fits;
}

QString RecordLine(const ProgressWindow& window, int row) {
    return BoxRecord(window)->item(row)->text();
}

// The pull the program runs in its window, stopped through a flag of the test's own where the
// program has its cancel flag.
class TestPull final : public WindowedCopy {
public:
    explicit TestPull(CopyRequest request) : request_(std::move(request)) {}

    int Run(CopyObserver& observer, BoxHost* box, CopyEnd& end) override {
        const CopyResult result = RunCopy(ToolKind::Read, request_, observer,
                                          [this] { return bool(stop_); }, box);
        end.failure = result.failure;
        return int(result.code);
    }
    void Stop() override { stop_ = true; }
    bool StopRequested() const override { return stop_; }

private:
    CopyRequest request_;
    std::atomic<bool> stop_ = false;
};

// The real pull in its window on a stand-in drive of the scratch folder (drive A is
// disk.dsk there, the first disk put in), into `image` of that folder.
class BoxOnStandIn {
public:
    BoxOnStandIn(const ScratchFolder& folder, const std::string& image,
                 const std::vector<std::uint8_t>& first)
        : pull_(TestRequest(folder, image, first)),
          session_(pull_, ToolKind::Read, "pullimg.exe: A: -> " + QString::fromStdString(image),
                   false) {
        session_.Start();
    }
    // A box still waiting when a check failed ends, as "Закончить" ends it.
    ~BoxOnStandIn() {
        session_.Window().CancelAndClose();
        unsetenv("TRDOS_DRIVE_A");
        unsetenv("TRDOS_STANDIN_TRACK_DELAY_MS");
    }

    const ProgressWindow& Window() { return session_.Window(); }
    int Wait() { return session_.Wait(); }

private:
    static CopyRequest TestRequest(const ScratchFolder& folder, const std::string& image,
                                   const std::vector<std::uint8_t>& first) {
        WriteEdskDisk(folder.Path("disk.dsk"), {}, first);
        setenv("TRDOS_DRIVE_A", folder.Path("disk.dsk").c_str(), 1);
        setenv("TRDOS_STANDIN_TRACK_DELAY_MS", "5", 1);
        return {DriveLetter::A, HeadConvention::TrDos, DataRate::Kbps250, folder.Path(image)};
    }

    TestPull pull_;
    WindowSession session_;
};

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
        BoxOnStandIn box(folder, "box.trd", first);
        const ProgressWindow& window = box.Window();

        QTRY_VERIFY_WITH_TIMEOUT(BoxButton(window)->isVisible(), 20000);
        QCOMPARE(Button(window)->text(), QString("Закрыть"));
        QTest::mouseClick(BoxButton(window), Qt::LeftButton);
        QTRY_VERIFY(Step(window)->text().contains("box-002.trd"));
        QCOMPARE(Button(window)->text(), QString("Закончить"));

        PutIn(folder, second);
        QTRY_COMPARE_WITH_TIMEOUT(BoxRecord(window)->count(), 2, 20000);
        QTRY_VERIFY(Step(window)->text().contains("box-003.trd"));

        PutIn(folder, cancelled);
        QTRY_COMPARE_WITH_TIMEOUT(Button(window)->text(), QString("Отмена"), 10000);
        QTRY_VERIFY(Progress(window)->value() >= 3);
        QTest::mouseClick(Button(window), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(BoxRecord(window)->count(), 3, 10000);
        QVERIFY2(RecordLine(window, 2).contains("прерван"), qPrintable(RecordLine(window, 2)));
        QCOMPARE(BoxRecord(window)->item(2)->foreground().color(),
                 TrackMap::ColorOf(TrackMap::State::Bad));
        // Still waiting, for the same name.
        QTRY_VERIFY(Step(window)->text().contains("box-003.trd"));
        QCOMPARE(Button(window)->text(), QString("Закончить"));

        PutIn(folder, third);
        QTRY_COMPARE_WITH_TIMEOUT(BoxRecord(window)->count(), 4, 20000);
        QTRY_VERIFY(Button(window)->isEnabled() && Button(window)->text() == "Закончить");
        QTest::mouseClick(Button(window), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Button(window)->text(), QString("Закрыть"), 10000);

        QCOMPARE(box.Wait(), int(ExitCode::Cancelled));
        QVERIFY2(Step(window)->text().isEmpty(), qPrintable(Step(window)->text()));
        QVERIFY(BoxRecord(window)->isVisible());
        QVERIFY(RecordLine(window, 0).startsWith("Диск 1: box.trd"));
        QVERIFY(RecordLine(window, 3).startsWith("Диск 4: box-003.trd"));
        QVERIFY(ReadFileBytes(folder.Path("box.trd")) == first);
        QVERIFY(ReadFileBytes(folder.Path("box-002.trd")) == second);
        QVERIFY(ReadFileBytes(folder.Path("box-003.trd")) == third);
        QCOMPARE(folder.Names(), (std::vector<std::string>{"box-002.trd", "box-003.trd",
                                                           "box.trd", "disk.dsk"}));
    }

    // A name longer than the window is wide wraps inside it, in the verdict and in the step
    // naming the next image, every line of it shown; the track map keeps its size.
    void aLongNameWrapsInsideTheWindow() {
        ScratchFolder folder;
        const std::string image = std::string(150, 'n') + ".trd";
        BoxOnStandIn box(folder, image, TestImage(kDefaultGeometry, 85));
        const ProgressWindow& window = box.Window();
        QTRY_VERIFY_WITH_TIMEOUT(BoxButton(window)->isVisible(), 20000);
        const int mapHeight = Map(window)->height();
        QTest::mouseClick(BoxButton(window), Qt::LeftButton);
        QLabel* step = Step(window);
        QTRY_VERIFY(step->text().remove(QChar(0x200B)).contains(
            QString::fromStdString(std::string(150, 'n') + "-002.trd")));

        QTRY_VERIFY2(step->height() >= step->heightForWidth(step->width()),
                     qPrintable(QString("%1 < %2").arg(step->height()).arg(
                         step->heightForWidth(step->width()))));
        QVERIFY2(EveryLineFits(*step), qPrintable(step->text()));
        QVERIFY2(EveryLineFits(*Result(window)), qPrintable(Result(window)->text()));
        const QRect inWindow(step->mapTo(&window, QPoint(0, 0)), step->size());
        QVERIFY2(inWindow.right() < window.width(),
                 qPrintable(QString("%1 of %2").arg(inWindow.right()).arg(window.width())));
        QCOMPARE(Map(window)->height(), mapHeight);
        QTest::mouseClick(Button(window), Qt::LeftButton);
        QCOMPARE(box.Wait(), int(ExitCode::Done));
    }

    // Closing the window instead of choosing the box, or a window that closes by itself, is
    // the answer "no".
    void closingAnswersTheOfferWithNo() {
        for (const bool closesByItself : {false, true}) {
            ProgressWindow window({"pullimg.exe: A: -> x.trd", false, closesByItself});
            window.show();
            std::optional<bool> answer;
            window.OfferBox({.succeeded = true, .verdict = "Образ диска создан."}, "x-002.trd",
                            {.answer = [&](bool box) { answer = box; }});
            if (!closesByItself) {
                QVERIFY(BoxButton(window)->isVisible());
                window.close();
            }
            QCOMPARE(answer, std::optional<bool>(false));
            QTRY_VERIFY(!window.isVisible());
        }
    }
};

KS_WINDOW_TEST_MAIN(BoxWindowTest)
#include "box_window_test.moc"
