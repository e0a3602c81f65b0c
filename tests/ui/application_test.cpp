// The application around the window: the error box for escaped exceptions, arguments that
// change nothing, and standard streams that were closed when it started.
#include "main_window.h"
#include "ui_test_main.h"
#include "wait_until.h"
#include "when_modal.h"

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::string StreamTarget(const std::string& process, int fd) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + process + "/fd/" + std::to_string(fd), ec);
}

// The main thread waits in poll() only in the event loop, once start-up is over.
bool WaitsInEventLoop(const std::string& pid) {
    QFile call(QString::fromStdString("/proc/" + pid + "/syscall"));
    if (!call.open(QIODevice::ReadOnly))
        return false;
    const long number = call.readAll().split(' ').value(0).toLong();
#ifdef SYS_poll
    if (number == SYS_poll)
        return true;
#endif
    return number == SYS_ppoll;
}

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void handlerExceptionIsShownAndWindowStays() {
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        connect(form.Button1, &QPushButton::pressed, [] { throw std::runtime_error("Диск занят"); });
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenModal([&](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        QTest::mousePress(form.Button1, Qt::LeftButton);
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(title, QString("Korvid Sablemint"));
        QCOMPARE(text, QString("Диск занят"));
        QVERIFY(form.isVisible());
        QTest::mouseRelease(form.Button1, Qt::LeftButton);
    }

    // Qt's own -platform would abort the program at once if it were taken from the arguments.
    void commandLineArgumentsChangeNothing() {
        QProcess frontEnd;
        frontEnd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        frontEnd.start(FRONT_END_PATH, {"-platform", "bogus", "-style", "Fusion", "disk.trd"});
        QVERIFY(frontEnd.waitForStarted());
        QVERIFY2(!frontEnd.waitForFinished(3000), "the front end ended by itself");
        frontEnd.kill();
        frontEnd.waitForFinished();
    }

    // Started with standard streams closed (by a launcher, a cron job, `<&- >&-`), the front
    // end holds /dev/null on them: no file Qt opens may take those numbers, to be written to
    // as a stream or handed to a companion as one.
    void closedStandardStreamsAreDevNullWhileRunning_data() {
        QTest::addColumn<QList<int>>("closed");
        QTest::newRow("all three") << QList<int>{0, 1, 2};
        QTest::newRow("stdin") << QList<int>{0};
        QTest::newRow("stdout and stderr") << QList<int>{1, 2};
    }

    void closedStandardStreamsAreDevNullWhileRunning() {
        QFETCH(QList<int>, closed);
        const bool close[3] = {closed.contains(0), closed.contains(1), closed.contains(2)};
        QProcess frontEnd; // on this test's own streams, less the closed ones
        frontEnd.setProcessChannelMode(QProcess::ForwardedChannels);
        frontEnd.setInputChannelMode(QProcess::ForwardedInputChannel);
        frontEnd.setChildProcessModifier([close] {
            for (int fd = 0; fd <= 2; ++fd)
                if (close[fd])
                    ::close(fd);
        });
        frontEnd.start(FRONT_END_PATH, {});
        QVERIFY(frontEnd.waitForStarted());
        const std::string pid = std::to_string(frontEnd.processId());
        QVERIFY2(WaitUntil([&] { return WaitsInEventLoop(pid); }, std::chrono::seconds(30)),
                 "the front end never reached its event loop");

        QStringList streams, expected;
        for (int fd = 0; fd <= 2; ++fd) {
            streams << QString::fromStdString(StreamTarget(pid, fd));
            expected << QString::fromStdString(close[fd] ? "/dev/null" : StreamTarget("self", fd));
        }
        frontEnd.kill();
        frontEnd.waitForFinished();
        QCOMPARE(streams, expected);
    }
};

KS_UI_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
