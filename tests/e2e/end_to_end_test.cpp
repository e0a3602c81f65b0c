// The whole path: the real window, the real companions found beside it, stand-in drives.
// A click on a transfer button must leave the disk's exact bytes in the image, or the
// image's exact bytes on the disk.
#include "adopted_companions.h"
#include "choose_item.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "child_program.h"
#include "main_window.h"
#include "ui_test_main.h"
#include "when_modal.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

void ChooseInDialog(QPushButton* button, const QString& folder, const QString& name) {
    // The handler is set before the click, because the click opens a modal dialog and doesn't
    // return until the dialog closes. The handler picks the folder, types the name and presses
    // Return.
    WhenModal([=](QWidget* d) {
        static_cast<QFileDialog*>(d)->setDirectory(folder);
        auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

// The bytes the file system uses for this name, the same form that the byte-based helpers and the
// companions get.
std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir scratch_;

    // A non-ASCII folder name with spaces, so the path must reach the companions byte for byte.
    QString Folder() const { return scratch_.filePath("Мои образы ZX"); }

private slots:
    void initTestCase() {
        // Companions only from beside this program: nothing on PATH may stand in for them.
        qputenv("PATH", "/nonexistent");
        qputenv("TRDOS_CLOSE_WHEN_DONE", "1");
        // Must come before any launch, so that detached companions are handed to this process.
        AdoptDetachedCompanions();
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/pullimg.exe"));
    }

    void init() {
        QVERIFY(QDir(scratch_.path()).mkpath(Folder()));
    }

    void cleanup() {
        // Kills leftover companions before their folder is deleted.
        KillCompanions();
        QDir(Folder()).removeRecursively();
    }

    void createImageCopiesTheDisk_data() {
        QTest::addColumn<int>("headItem");
        QTest::addColumn<int>("side1HeadByte");
        QTest::newRow("TR-DOS disk, head 0") << 0 << 0;
        QTest::newRow("PC-formatted disk, head 1") << 1 << 1;
    }

    void createImageCopiesTheDisk() {
        QFETCH(int, headItem);
        QFETCH(int, side1HeadByte);
        const auto disk = TestImage(kDefaultGeometry, 81);
        const QString standIn = scratch_.filePath("drive-a.dsk");
        WriteEdskDisk(Bytes(standIn), {.convention = side1HeadByte == 1 ? HeadConvention::Pc : HeadConvention::TrDos},
                      disk);
        qputenv("TRDOS_DRIVE_A", QFile::encodeName(standIn));

        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        ChooseItem(form.ComboBox2, headItem);
        ChooseItem(form.ComboBox3, 0);
        // The name is typed without an extension; the expected path below has .trd added.
        ChooseInDialog(form.Button1, Folder(), "диск 1");
        const QString image = Folder() + "/диск 1.trd";
        QCOMPARE(form.Panel1->text(), image);

        QTest::mouseClick(form.Button3, Qt::LeftButton);
        QCOMPARE(WaitForCompanion(60000), std::optional<int>(0));
        // A zero limit checks once that no second companion was started.
        QCOMPARE(WaitForCompanion(0), std::nullopt); // one click, one companion
        QCOMPARE(ReadFileBytes(Bytes(image)), disk);
        // Only the image is left in the folder, with no other visible or hidden file.
        QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void writeImageCopiesOntoTheDisk() {
        const auto image = TestImage(kDefaultGeometry, 82);
        const QString imagePath = Folder() + "/игра.trd";
        WriteFileBytes(Bytes(imagePath), image);
        const QString standIn = scratch_.filePath("drive-b.dsk");
        WriteEdskDisk(Bytes(standIn), {}, TestImage(kDefaultGeometry, 83));
        qputenv("TRDOS_DRIVE_B", QFile::encodeName(standIn));

        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        ChooseItem(form.ComboBox1, 1);
        ChooseItem(form.ComboBox3, 0);
        ChooseInDialog(form.Button2, Folder(), imagePath);
        QCOMPARE(form.Panel1->text(), imagePath);

        QTest::mouseClick(form.Button4, Qt::LeftButton);
        QCOMPARE(WaitForCompanion(60000), std::optional<int>(0));

        // Read the stand-in disk back with the reading companion, on the console.
        const QString back = scratch_.filePath("back.trd");
        const ProgramResult pull =
            RunProgram((QCoreApplication::applicationDirPath() + "/pullimg.exe").toStdString(),
                       {"B", "0", "0", Bytes(back)}, {{"TRDOS_DRIVE_B", Bytes(standIn)}});
        QCOMPARE(pull.exitCode, 0);
        QCOMPARE(ReadFileBytes(Bytes(back)), image);
    }
};

KS_UI_TEST_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
