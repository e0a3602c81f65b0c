// The application around the window: the error box for escaped exceptions, and arguments
// that change nothing.
#include "main_window.h"
#include "ui_test_main.h"
#include "when_modal.h"

#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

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
};

KS_UI_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
