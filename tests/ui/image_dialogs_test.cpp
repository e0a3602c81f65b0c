// Choosing the image file through the real, modal file dialogs.
#include "file_dialog_input.h"
#include "main_window.h"
#include "trd_save_dialog.h"
#include "ui_test_main.h"
#include "when_modal.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rejecting ends the dialog's exec() with a Rejected result, so the click that opened it can
// return; tests that only cancel pass this function itself as the action.
void Cancel(QWidget* dialog) {
    static_cast<QDialog*>(dialog)->reject();
}

// Creates an empty file at `path`, or empties one that is already there, so the open dialog in
// existing-file mode and the save dialog's replace question have a real file to find; the file is
// closed when `file` goes out of scope.
void Touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Each slot builds its own TForm1 on fresh TransferSettings, so only the scratch folder dir_ is
// shared: it lives as long as the test object, and files one slot creates there are still present
// in the slots declared after it.
class ImageDialogsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Gives the absolute path of `name` inside the scratch folder; a name may hold a subfolder, as
    // in Диски/образ игры.trd.
    QString in(const QString& name) const { return dir_.filePath(name); }

    // Clicks `button` and lets `act` handle the dialog it opens.
    static void ClickWithDialog(QPushButton* button, std::function<void(QWidget*)> act) {
        // With `previous` left null, the first visible modal window is taken, so no other modal
        // window may be open at the click; by the time mouseClick returns, `act` has already
        // closed the dialog.
        WhenModal(std::move(act));
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    // Runs before every slot. The warning a failed string-based connect prints is made a failure,
    // because such a connect would leave a control inert. An unusable scratch folder stops the
    // slot.
    void init() {
        QTest::failOnWarning(QRegularExpression("No such (slot|signal)"));
        QVERIFY(dir_.isValid());
    }

    // Only the dialogs' configuration is read here and nothing is shown, so no modal handling is
    // needed; being children of the form, both dialogs are deleted with it.
    void openDialogIsSetUpForExistingImages() {
        TransferSettings settings;
        TForm1 form(settings);
        QCOMPARE(form.OpenDialog1()->windowTitle(), QString("Выберите существующий образ"));
        QCOMPARE(form.OpenDialog1()->nameFilters(),
                 QStringList({"TR-DOS Image (*.trd)", "Все файлы (*)"}));
        QCOMPARE(form.OpenDialog1()->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(form.OpenDialog1()->parent(), &form);
        QCOMPARE(form.SaveDialog1()->nameFilters(), QStringList({"TR-DOS Image (*.trd)"}));
        QCOMPARE(form.SaveDialog1()->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(form.SaveDialog1()->parent(), &form);
    }

    // The Cancel text can only be read while the dialog is open, so it is captured inside the
    // handler; the typed text is a full path, so the dialog's current folder plays no part.
    void openConfirmedSetsPathAndPanel() {
        Touch(in("game.trd"));
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        QString cancelText;
        ClickWithDialog(form.Button2, [&](QWidget* d) {
            cancelText = d->findChild<QDialogButtonBox*>("buttonBox")
                             ->button(QDialogButtonBox::Cancel)->text();
            TypeAndConfirm(d, in("game.trd"));
        });
        QCOMPARE(QString::fromStdString(settings.ImagePath), in("game.trd"));
        QCOMPARE(form.Panel1->text(), in("game.trd"));
        QCOMPARE(cancelText, QString("Отмена")); // Qt's own texts are Russian too
    }

    // ImagePath holds the name in the local 8-bit file-name encoding from QFile::encodeName, while
    // the panel shows the QString, so both forms of the same Cyrillic path are checked.
    void cyrillicPathSurvivesTheRoundTrip() {
        QVERIFY(QDir(dir_.path()).mkdir("Диски"));
        const QString image = in("Диски/образ игры.trd");
        Touch(image);
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        ClickWithDialog(form.Button2, [&](QWidget* d) { TypeAndConfirm(d, image); });
        QCOMPARE(settings.ImagePath, QFile::encodeName(image).toStdString());
        QCOMPARE(form.Panel1->text(), image);
    }

    // The suffix check ignores case, so DISK1.TRD is kept, and only a final .trd counts, so
    // disk1.v2 still gets .trd appended.
    void saveAddsTrdOnlyWhereMissing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("image");
        QTest::newRow("bare name") << "disk1" << "disk1.trd";
        QTest::newRow("already .trd") << "disk1.trd" << "disk1.trd";
        QTest::newRow("upper-case .TRD") << "DISK1.TRD" << "DISK1.TRD";
        QTest::newRow("other extension") << "disk1.v2" << "disk1.v2.trd";
        QTest::newRow("blanks") << "my disk 1" << "my disk 1.trd";
    }

    void saveAddsTrdOnlyWhereMissing() {
        QFETCH(QString, typed);
        QFETCH(QString, image);
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        QString startName;
        // The name the dialog offers is read before anything is typed; the folder is then set to
        // the scratch folder, because a bare typed name is resolved against the dialog's current
        // folder.
        ClickWithDialog(form.Button1, [&](QWidget* d) {
            startName = d->findChild<QLineEdit*>("fileNameEdit")->text();
            static_cast<QFileDialog*>(d)->setDirectory(dir_.path());
            TypeAndConfirm(d, typed);
        });
        QCOMPARE(startName, QString("newdisk"));
        QCOMPARE(QString::fromStdString(settings.ImagePath), in(image));
        QCOMPARE(form.Panel1->text(), in(image));
        QVERIFY(!QFile::exists(in(image))); // naming a file creates nothing
    }

    // Typing "disk1" while disk1.trd exists asks about disk1.trd, the file that would be lost.
    void saveOverExistingImageAsksAboutThatFile() {
        Touch(in("disk1.trd"));
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        QStringList questions;
        ClickWithDialog(form.Button1, [&](QWidget* d) {
            auto answer = [&](QMessageBox::StandardButton button) {
                // The returned handler copies `button`, because answer's parameter no longer
                // exists when the poll fires, and it reaches `questions` through a reference to
                // the slot's local.
                return [&, button](QWidget* box) {
                    questions << static_cast<QMessageBox*>(box)->text();
                    static_cast<QMessageBox*>(box)->button(button)->click();
                };
            };
            // Each answer is armed with the file dialog as `previous`, so the poll waits for the
            // replace question instead of taking the still-visible file dialog; it is armed before
            // TypeAndConfirm because the question opens from the confirm.
            WhenModal(answer(QMessageBox::No), d);
            TypeAndConfirm(d, in("disk1")); // No: the dialog stays open
            QVERIFY(d->isVisible());
            WhenModal(answer(QMessageBox::Yes), d);
            TypeAndConfirm(d, in("disk1"));
        });
        // Two questions are expected, one for the No round and one for the Yes round. The first
        // must already name disk1.trd, so the suffix is added before the existence check.
        QCOMPARE(questions.size(), 2);
        QVERIFY2(questions[0].startsWith("disk1.trd "), qPrintable(questions[0]));
        QCOMPARE(QString::fromStdString(settings.ImagePath), in("disk1.trd"));
    }

    // The dialog itself refuses a name it can't take, with a message, and stays open.
    void missingTargetIsRefused_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::newRow("save into a missing folder") << "Button1" << "no-such-folder/disk1";
        QTest::newRow("open a missing file") << "Button2" << "missing.trd";
    }

    void missingTargetIsRefused() {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        bool warned = false;
        ClickWithDialog(form.findChild<QPushButton*>(button), [&](QWidget* d) {
            // The warning is answered with the file dialog as `previous`. The file dialog, still
            // open after the warning, is then cancelled, so ImagePath keeps its start value
            // newdisk.trd.
            WhenModal([&](QWidget* box) {
                warned = true;
                static_cast<QMessageBox*>(box)->accept();
            }, d);
            TypeAndConfirm(d, in(typed));
            QVERIFY(d->isVisible());
            Cancel(d);
        });
        QVERIFY(warned);
        QCOMPARE(settings.ImagePath, std::string("newdisk.trd"));
    }

    void cancelAtFirstUseChangesNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("open") << "Button2";
        QTest::newRow("save") << "Button1";
    }

    void cancelAtFirstUseChangesNothing() {
        QFETCH(QString, button);
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        // Cancel is passed itself as the action; both the settings' start path and the panel's
        // no-image text must survive a cancel on either button.
        ClickWithDialog(form.findChild<QPushButton*>(button), Cancel);
        QCOMPARE(settings.ImagePath, std::string("newdisk.trd"));
        QCOMPARE(form.Panel1->text(), QString("Образ не выбран!"));
    }

    // After an image was chosen, cancelling either dialog keeps it, even one the other
    // button chose; and a reopened dialog still holds its own last confirmed name.
    void cancelAfterConfirmedChoiceKeepsIt() {
        Touch(in("old.trd"));
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        // Open chooses old.trd, then Save names "new", which becomes new.trd in the scratch folder
        // and replaces old.trd as the image.
        ClickWithDialog(form.Button2, [&](QWidget* d) { TypeAndConfirm(d, in("old.trd")); });
        ClickWithDialog(form.Button1, [&](QWidget* d) {
            static_cast<QFileDialog*>(d)->setDirectory(dir_.path());
            TypeAndConfirm(d, "new");
        });
        QCOMPARE(QString::fromStdString(settings.ImagePath), in("new.trd"));

        QStringList reopened;
        // The open dialog reports its last confirmed file as an absolute path through
        // selectedFiles. The save dialog's name field holds only the name as typed, without the
        // added .trd.
        ClickWithDialog(form.Button2, [&](QWidget* d) {
            reopened << static_cast<QFileDialog*>(d)->selectedFiles().value(0);
            Cancel(d);
        });
        ClickWithDialog(form.Button1, [&](QWidget* d) {
            reopened << d->findChild<QLineEdit*>("fileNameEdit")->text();
            Cancel(d);
        });
        QCOMPARE(reopened, QStringList({in("old.trd"), "new"}));
        QCOMPARE(QString::fromStdString(settings.ImagePath), in("new.trd"));
        QCOMPARE(form.Panel1->text(), in("new.trd"));
    }
};

KS_UI_TEST_MAIN(ImageDialogsTest)
#include "image_dialogs_test.moc"
