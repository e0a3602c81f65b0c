// A transfer button clicked before any image was chosen: it asks for the image with the dialog
// its file button uses, and only an image the user confirms starts a companion.
#include "file_dialog_input.h"
#include "main_window.h"
#include "stand_in_companion.h"
#include "trd_save_dialog.h"
#include "ui_test_main.h"
#include "when_modal.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Answer {
    Confirm,    // types the name and confirms it
    Cancel,     // cancels the dialog
    ReplaceNo,  // confirms a name that exists, refuses to replace it, then cancels the dialog
    ReplaceYes, // confirms a name that exists and agrees to replace it
};

struct FirstClick {
    const char* button;           // the transfer button clicked first
    const char* dialog;           // the dialog it must show
    const char* offeredName;      // the name that dialog starts on
    Answer answer;                // what the user does there
    const char* typed = "";       // the name typed, in the scratch folder
    const char* image = "";       // the image that name gives
    bool imageExists = false;     // an image of that name lies there already
    const char* program = nullptr; // the companion that must start, or none
    const char* otherButton = ""; // the other transfer button, which must then start at once
    const char* otherProgram = "";
    // It asks first whether to replace the image: a pull over an image chosen to be written.
    bool otherAsksToReplace = false;
};

void AnswerDialog(QWidget* dialog, const FirstClick& row, const QString& folder) {
    static_cast<QFileDialog*>(dialog)->setDirectory(folder);
    auto replace = [dialog](QMessageBox::StandardButton button) {
        WhenModal([button](QWidget* box) { static_cast<QMessageBox*>(box)->button(button)->click(); },
                  dialog);
    };
    switch (row.answer) {
    case Answer::Confirm:
        TypeAndConfirm(dialog, row.typed);
        break;
    case Answer::Cancel:
        static_cast<QDialog*>(dialog)->reject();
        break;
    case Answer::ReplaceNo:
        replace(QMessageBox::No);
        TypeAndConfirm(dialog, row.typed);
        QVERIFY(dialog->isVisible()); // still asking for a name
        static_cast<QDialog*>(dialog)->reject();
        break;
    case Answer::ReplaceYes:
        replace(QMessageBox::Yes);
        TypeAndConfirm(dialog, row.typed);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(FirstClick)

class FirstTransferClickTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression("No such (slot|signal)")); }

    void asksForTheImageFirst_data() {
        QTest::addColumn<FirstClick>("row");
        QTest::newRow("create image, name confirmed") << FirstClick{
            .button = "Button3", .dialog = "SaveDialog1", .offeredName = "newdisk",
            .answer = Answer::Confirm, .typed = "disk 1", .image = "disk 1.trd",
            .program = "pullimg.exe", .otherButton = "Button4", .otherProgram = "pushimg.exe"};
        QTest::newRow("create image, cancelled") << FirstClick{
            .button = "Button3", .dialog = "SaveDialog1", .offeredName = "newdisk",
            .answer = Answer::Cancel};
        QTest::newRow("create image over an existing one, replacing refused") << FirstClick{
            .button = "Button3", .dialog = "SaveDialog1", .offeredName = "newdisk",
            .answer = Answer::ReplaceNo, .typed = "disk1", .image = "disk1.trd",
            .imageExists = true};
        QTest::newRow("create image over an existing one, replacing agreed") << FirstClick{
            .button = "Button3", .dialog = "SaveDialog1", .offeredName = "newdisk",
            .answer = Answer::ReplaceYes, .typed = "disk1", .image = "disk1.trd",
            .imageExists = true, .program = "pullimg.exe", .otherButton = "Button4",
            .otherProgram = "pushimg.exe"};
        QTest::newRow("write image, image confirmed") << FirstClick{
            .button = "Button4", .dialog = "OpenDialog1", .offeredName = "",
            .answer = Answer::Confirm, .typed = "game.trd", .image = "game.trd",
            .imageExists = true, .program = "pushimg.exe", .otherButton = "Button3",
            .otherProgram = "pullimg.exe", .otherAsksToReplace = true};
        QTest::newRow("write image, cancelled") << FirstClick{
            .button = "Button4", .dialog = "OpenDialog1", .offeredName = "",
            .answer = Answer::Cancel};
    }

    void asksForTheImageFirst() {
        QFETCH(FirstClick, row);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString image = folder.filePath(row.image);
        if (row.imageExists) {
            QFile file(image);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        StandInCompanion standIn;
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        auto* button = form.findChild<QPushButton*>(row.button);

        QString offered;
        QWidget* shown = ClickAndAnswer(button, [&](QWidget* dialog) {
            offered = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
            AnswerDialog(dialog, row, folder.path());
        });
        QWidget* expectedDialog = QString(row.dialog) == "SaveDialog1"
                                      ? static_cast<QWidget*>(form.SaveDialog1())
                                      : form.OpenDialog1();
        QCOMPARE(shown, expectedDialog);
        QCOMPARE(offered, QString(row.offeredName));

        if (!row.program) {
            QVERIFY(standIn.waitForStarts(1, std::chrono::milliseconds(300)).empty());
            QCOMPARE(settings.ToolCommandLine, std::string());
            QCOMPARE(settings.ImagePath, std::string("newdisk.trd"));
            QCOMPARE(form.Panel1->text(), QString("Образ не выбран!"));
            // Still no image: the next click asks again.
            QCOMPARE(ClickAndAnswer(button, [](QWidget* d) { static_cast<QDialog*>(d)->reject(); }),
                     expectedDialog);
            return;
        }
        const std::string path = QFile::encodeName(image).toStdString();
        auto starts = standIn.waitForStarts(1);
        QCOMPARE(starts.size(), size_t(1));
        QCOMPARE(starts[0].args, (std::vector<std::string>{"A", "0", "2", path}));
        QCOMPARE(settings.ToolCommandLine, std::string(row.program) + " A 0 2 " + path);
        QCOMPARE(settings.ImagePath, path);
        QCOMPARE(form.Panel1->text(), image);

        // Chosen now: the other transfer button starts at once, on the same image (once the
        // user agreed to replace it, for a pull over an image chosen to be written).
        bool askedToReplace = false;
        ClickAndAnswer(form.findChild<QPushButton*>(row.otherButton), [&](QWidget* d) {
            if (auto* question = qobject_cast<QMessageBox*>(d)) {
                askedToReplace = true;
                question->button(QMessageBox::Yes)->click();
            } else {
                static_cast<QDialog*>(d)->reject();
            }
        });
        QCOMPARE(askedToReplace, row.otherAsksToReplace);
        starts = standIn.waitForStarts(2);
        QCOMPARE(starts.size(), size_t(2));
        QCOMPARE(settings.ToolCommandLine, std::string(row.otherProgram) + " A 0 2 " + path);
        for (const auto& start : starts)
            QCOMPARE(start.args, (std::vector<std::string>{"A", "0", "2", path}));
    }
};

KS_UI_TEST_MAIN(FirstTransferClickTest)
#include "first_transfer_click_test.moc"
