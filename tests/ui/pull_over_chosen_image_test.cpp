// "Создать образ диска" over an image that lies there already: the save dialog's question
// before replacing it counts, an image chosen with "Открыть" (to be written to a disk) is asked
// about first, with the save dialog's own words, and only a yes starts the pull.
#include "file_dialog_input.h"
#include "main_window.h"
#include "stand_in_companion.h"
#include "trd_save_dialog.h"
#include "ui_test_main.h"
#include "when_modal.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

enum class Chosen {
    Opened,        // with "Открыть"
    NamedAgreed,   // with "Создать новый", agreeing there to replace it
    NamedReopened, // agreed with "Создать новый", then chosen again with "Открыть"
};

enum class Reply { None, Yes, No, Close };

struct PullOver {
    Chosen chosen;
    bool removedBeforePull = false; // the image is gone when the pull is clicked
    Reply reply = Reply::None;      // the answer to the question, None where none must come
    bool starts = false;            // the pull starts
    Reply nextReply = Reply::None;  // the answer when the pull is clicked once more
};

void Touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The window, shown, with the companions stood in for and game.trd lying in a folder of its own.
struct WindowBesideAnImage {
    QTemporaryDir folder;
    QString image = folder.filePath("game.trd");
    StandInCompanion standIn;
    TransferSettings settings;
    TForm1 form{settings};

    WindowBesideAnImage() {
        Touch(image);
        form.show();
    }
};

void Answer(QWidget* box, Reply reply) {
    auto* question = static_cast<QMessageBox*>(box);
    switch (reply) {
    case Reply::Yes:
        question->button(QMessageBox::Yes)->click();
        break;
    case Reply::No:
        question->button(QMessageBox::No)->click();
        break;
    case Reply::Close:
        QTest::keyClick(question, Qt::Key_Escape);
        break;
    case Reply::None:
        question->close();
        break;
    }
}

// The save dialog's own question about `image`, and refuses it there.
QString SaveDialogQuestion(TForm1& form, const QString& image) {
    QString asked;
    ClickAndAnswer(form.Button1, [&](QWidget* dialog) {
        WhenModal(
            [&](QWidget* box) {
                asked = static_cast<QMessageBox*>(box)->text();
                static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
                QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->reject(); });
            },
            dialog);
        TypeAndConfirm(dialog, image);
    });
    return asked;
}

void Choose(TForm1& form, Chosen chosen, const QString& image) {
    if (chosen != Chosen::Opened) {
        ClickAndAnswer(form.Button1, [&](QWidget* dialog) {
            WhenModal([](QWidget* box) {
                static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
            }, dialog);
            TypeAndConfirm(dialog, image);
        });
    }
    if (chosen != Chosen::NamedAgreed)
        ClickAndAnswer(form.Button2, [&](QWidget* dialog) { TypeAndConfirm(dialog, image); });
}

} // namespace

Q_DECLARE_METATYPE(PullOver)

class PullOverChosenImageTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression("No such (slot|signal)")); }

    void asksBeforeReplacingWhatWasNotAgreedTo_data() {
        QTest::addColumn<PullOver>("row");
        QTest::newRow("opened, replacing agreed; the next pull goes at once")
            << PullOver{.chosen = Chosen::Opened, .reply = Reply::Yes, .starts = true};
        QTest::newRow("opened, replacing refused; the next pull asks again")
            << PullOver{.chosen = Chosen::Opened, .reply = Reply::No, .nextReply = Reply::No};
        QTest::newRow("opened, question closed")
            << PullOver{.chosen = Chosen::Opened, .reply = Reply::Close, .nextReply = Reply::No};
        QTest::newRow("opened, gone before the pull: nothing to replace")
            << PullOver{.chosen = Chosen::Opened, .removedBeforePull = true, .starts = true};
        QTest::newRow("replacing agreed in the save dialog")
            << PullOver{.chosen = Chosen::NamedAgreed, .starts = true};
        QTest::newRow("agreed in the save dialog, then opened")
            << PullOver{.chosen = Chosen::NamedReopened, .reply = Reply::Yes, .starts = true};
    }

    void asksBeforeReplacingWhatWasNotAgreedTo() {
        QFETCH(PullOver, row);
        WindowBesideAnImage window;
        QVERIFY(window.folder.isValid());
        const QString& image = window.image;
        StandInCompanion& standIn = window.standIn;
        TransferSettings& settings = window.settings;
        TForm1& form = window.form;
        const QString saveDialogAsks = SaveDialogQuestion(form, image);
        QVERIFY(saveDialogAsks.contains("game.trd"));
        Choose(form, row.chosen, image);
        QCOMPARE(QFile::decodeName(QByteArray::fromStdString(settings.ImagePath)), image);
        if (row.removedBeforePull)
            QVERIFY(QFile::remove(image));

        QString asked;
        QString title;
        QMessageBox::StandardButton offered = QMessageBox::NoButton;
        QWidget* shown = ClickAndAnswer(form.Button3, [&](QWidget* box) {
            auto* question = qobject_cast<QMessageBox*>(box);
            QVERIFY(question);
            asked = question->text();
            title = question->windowTitle();
            offered = question->standardButton(question->defaultButton());
            Answer(box, row.reply);
        });
        QCOMPARE(bool(shown), row.reply != Reply::None);
        if (shown) {
            QCOMPARE(asked, saveDialogAsks);
            QCOMPARE(title, form.windowTitle());
            QCOMPARE(offered, QMessageBox::No);
        }

        const std::string path = QFile::encodeName(image).toStdString();
        if (!row.starts) {
            QVERIFY(standIn.waitForStarts(1, std::chrono::milliseconds(300)).empty());
            QCOMPARE(settings.ToolCommandLine, std::string());
            QCOMPARE(QFile::exists(image), true);
            // Nothing agreed: the next click asks again.
            shown = ClickAndAnswer(form.Button3, [&](QWidget* box) { Answer(box, row.nextReply); });
            QVERIFY(shown);
            QVERIFY(standIn.waitForStarts(1, std::chrono::milliseconds(300)).empty());
            return;
        }
        auto starts = standIn.waitForStarts(1);
        QCOMPARE(starts.size(), size_t(1));
        QCOMPARE(starts[0].args, (std::vector<std::string>{"A", "0", "2", path}));
        QCOMPARE(settings.ToolCommandLine, "pullimg.exe A 0 2 " + path);

        // Agreed once, the image is the pull's: the next pull of it goes at once. Where nothing
        // was agreed (there was nothing to replace), an image there now is asked about.
        Touch(image);
        const bool agreed = row.reply == Reply::Yes || row.chosen == Chosen::NamedAgreed;
        shown = ClickAndAnswer(form.Button3, [](QWidget* box) { Answer(box, Reply::No); });
        QCOMPARE(bool(shown), !agreed);
        QCOMPARE(standIn.waitForStarts(2, std::chrono::milliseconds(agreed ? 10000 : 300)).size(),
                 size_t(agreed ? 2 : 1));
    }

    // Writing an opened image onto a disk replaces nothing of it: no question.
    void writingAnOpenedImageAsksNothing() {
        WindowBesideAnImage window;
        QVERIFY(window.folder.isValid());
        Choose(window.form, Chosen::Opened, window.image);
        QVERIFY(!ClickAndAnswer(window.form.Button4,
                                [](QWidget* box) { Answer(box, Reply::No); }));
        const auto starts = window.standIn.waitForStarts(1);
        QCOMPARE(starts.size(), size_t(1));
        QCOMPARE(window.settings.ToolCommandLine,
                 "pushimg.exe A 0 2 " + QFile::encodeName(window.image).toStdString());
    }
};

KS_UI_TEST_MAIN(PullOverChosenImageTest)
#include "pull_over_chosen_image_test.moc"
