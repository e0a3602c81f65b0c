// The main window as the user meets it: layout, selectors, transfer buttons, focus order.
#include "choose_item.h"
#include "classic_look.h"
#include "file_dialog_input.h"
#include "main_window.h"
#include "stand_in_companion.h"
#include "ui_test_main.h"
#include "when_modal.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reduces a control to one comparable string: a group box's title, a button's or label's text, or
// a combo box's items joined by '|' in order, e.g. "Дисковод A|Дисковод B". Any other widget gives
// an empty string, so a row of the wrong class also fails on its text.
QString TextOf(QWidget* w) {
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items.join('|');
    }
    return {};
}

} // namespace

// Each slot builds its own TForm1 on fresh TransferSettings, so selector choices and a chosen
// image never carry over from one slot to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A warning about a missing slot or signal marks a string-based connection that failed and
    // would leave a control silently inert, so it fails the slot.
    void init() { QTest::failOnWarning(QRegularExpression("No such (slot|signal)")); }

    // The selectors' start items and the settings' start strings are checked together: item 2 of
    // the rate selector goes with RateCode "2". ImagePath already holds newdisk.trd although the
    // panel reports that no image is chosen.
    void startState() {
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        QCOMPARE(form.ComboBox1->currentText(), QString("Дисковод A"));
        QCOMPARE(form.ComboBox2->currentText(), QString("Head 0 - TR-DOS"));
        QCOMPARE(form.ComboBox3->currentText(), QString("2 - 500 Kbps"));
        QCOMPARE(form.Panel1->text(), QString("Образ не выбран!"));
        QCOMPARE(settings.DriveLetter, std::string("A"));
        QCOMPARE(settings.HeadNumber, std::string("0"));
        QCOMPARE(settings.RateCode, std::string("2"));
        QCOMPARE(settings.ImagePath, std::string("newdisk.trd"));
    }

    // Geometry is relative to the named parent, so Button2's {248, 72} is in form coordinates
    // while Button1's {8, 64} is inside GroupBox2; panelFont marks the only control whose font
    // must be PanelFont.
    void controlMatchesLayout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("panelFont");
        auto row = [](const char* name, const char* cls, const char* parent, QRect geometry,
                      const char* text, bool panelFont = false) {
            QTest::newRow(name) << QString(name) << QString(cls) << QString(parent) << geometry
                                << QString(text) << panelFont;
        };
        row("GroupBox1", "QGroupBox", "TForm1", {8, 8, 129, 97}, " Опции привода ");
        row("ComboBox1", "QComboBox", "GroupBox1", {8, 16, 113, 21}, "Дисковод A|Дисковод B");
        row("ComboBox2", "QComboBox", "GroupBox1", {8, 40, 113, 21}, "Head 0 - TR-DOS|Head 1 - MS-DOS");
        row("ComboBox3", "QComboBox", "GroupBox1", {8, 64, 113, 21},
            "0 - 250 Kbps|1 - 300 Kbps|2 - 500 Kbps");
        row("GroupBox2", "QGroupBox", "TForm1", {144, 8, 201, 97}, " Файл образ ");
        row("Button1", "QPushButton", "GroupBox2", {8, 64, 89, 25}, "Создать новый");
        row("Button2", "QPushButton", "TForm1", {248, 72, 89, 25}, "Открыть");
        row("Panel1", "QLabel", "GroupBox2", {8, 24, 185, 25}, "Образ не выбран!", true);
        row("Button3", "QPushButton", "TForm1", {8, 112, 169, 25}, "Создать образ диска");
        row("Button4", "QPushButton", "TForm1", {184, 112, 161, 25}, "Записать образ на диск");
    }

    // The form is not shown, so the geometry compared is the one set at construction. Of the font,
    // only the family and a pixel size of 11 must match.
    void controlMatchesLayout() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, panelFont);
        TransferSettings settings;
        TForm1 form(settings);
        auto* w = form.findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(QString(w->metaObject()->className()), className);
        QCOMPARE(w->parentWidget()->objectName(), parentName);
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(TextOf(w), text);
        const QFont expected = panelFont ? PanelFont() : FormFont();
        QCOMPARE(w->font().family(), expected.family());
        QCOMPARE(w->font().pixelSize(), 11);
    }

    // Button2 is a direct child of the form and lies inside GroupBox2's area (x 248..337, y 72..97
    // within 144..345, 8..105). It must come later among the form's children to be stacked above
    // the box, and childAt at its centre confirms this once shown.
    void button2LiesOverGroupBox2() {
        TransferSettings settings;
        TForm1 form(settings);
        const auto children = form.children();
        QVERIFY(children.indexOf(form.Button2) > children.indexOf(form.GroupBox2));
        form.show();
        QCOMPARE(form.childAt(form.Button2->geometry().center()), form.Button2);
    }

    // Every text must fit its control in the classic font and in the fallback sans font.
    void textsFitTheirControls_data() {
        QTest::addColumn<QFont>("font");
        QTest::newRow("form font") << FormFont();
        QTest::newRow("fallback") << FallbackFormFont();
    }

    // The margins allowed are 8 pixels for a button's frame, 16 for a group box's title inset and
    // 22 for a combo box's arrow; ComboBox1 is 113 wide, so each of its items may advance at most
    // 91 pixels. Every direct child of GroupBox1 must also be at least one line of the font tall.
    void textsFitTheirControls() {
        QFETCH(QFont, font);
        TransferSettings settings;
        TForm1 form(settings);
        const QFontMetrics metrics(font);
        for (QPushButton* b : {form.Button1, form.Button2, form.Button3, form.Button4}) {
            const QString text = b->text();
            QVERIFY2(metrics.horizontalAdvance(text) <= b->width() - 8, qPrintable(text));
        }
        for (QGroupBox* g : {form.GroupBox1, form.GroupBox2}) {
            const QString title = g->title();
            QVERIFY2(metrics.horizontalAdvance(title) <= g->width() - 16, qPrintable(title));
        }
        for (QComboBox* c : {form.ComboBox1, form.ComboBox2, form.ComboBox3})
            for (int i = 0; i < c->count(); ++i) { // less the drop-down arrow
                const QString item = c->itemText(i);
                QVERIFY2(metrics.horizontalAdvance(item) <= c->width() - 22, qPrintable(item));
            }
        // The panel is measured in its own font against its contents rectangle, so the 2-pixel
        // frame is already taken off.
        QVERIFY(QFontMetrics(PanelFont()).horizontalAdvance(form.Panel1->text()) <=
                form.Panel1->contentsRect().width());
        for (QWidget* w : form.GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY(metrics.height() <= w->height());
    }

    void selectorChoiceSetsSettings_data() {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("rate");
        QTest::newRow("drive B") << "ComboBox1" << 1 << "B" << "0" << "2";
        QTest::newRow("drive A again") << "ComboBox1" << 0 << "A" << "0" << "2";
        QTest::newRow("head 1") << "ComboBox2" << 1 << "A" << "1" << "2";
        QTest::newRow("head 0 again") << "ComboBox2" << 0 << "A" << "0" << "2";
        QTest::newRow("rate 250") << "ComboBox3" << 0 << "A" << "0" << "0";
        QTest::newRow("rate 300") << "ComboBox3" << 1 << "A" << "0" << "1";
        QTest::newRow("rate 500 re-chosen") << "ComboBox3" << 2 << "A" << "0" << "2";
    }

    // Settings are preset to B, 1, 1 before the form exists, and each selector other than the
    // tested one is then set to its start item. A row such as "drive A again" passes only if
    // choosing item 0 writes "A" over the preset "B".
    void selectorChoiceSetsSettings() {
        QFETCH(QString, combo);
        QFETCH(int, index);
        QFETCH(QString, drive);
        QFETCH(QString, head);
        QFETCH(QString, rate);
        TransferSettings settings;
        settings.DriveLetter = "B"; // a choice must overwrite whatever was there
        settings.HeadNumber = "1";
        settings.RateCode = "1";
        TForm1 form(settings);
        form.show();
        if (combo != "ComboBox1")
            ChooseItem(form.ComboBox1, 0);
        if (combo != "ComboBox2")
            ChooseItem(form.ComboBox2, 0);
        if (combo != "ComboBox3")
            ChooseItem(form.ComboBox3, 2);
        ChooseItem(form.findChild<QComboBox*>(combo), index);
        QCOMPARE(QString::fromStdString(settings.DriveLetter), drive);
        QCOMPARE(QString::fromStdString(settings.HeadNumber), head);
        QCOMPARE(QString::fromStdString(settings.RateCode), rate);
    }

    // Down on ComboBox1 moves from item 0 to item 1, drive B. Up on ComboBox3 moves from item 2 to
    // item 1, rate code "1". Keyboard changes must reach the settings just as chosen items do.
    void keyboardChoiceSetsSettings() {
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        QTest::keyClick(form.ComboBox1, Qt::Key_Down);
        QCOMPARE(settings.DriveLetter, std::string("B"));
        QTest::keyClick(form.ComboBox3, Qt::Key_Up);
        QCOMPARE(settings.RateCode, std::string("1"));
    }

    // Once a file button has chosen the image, a transfer button starts its companion with the
    // settings and that image, whichever file button chose it; reading the disk over an image
    // chosen with "Открыть" asks first whether to replace it (pull_over_chosen_image_test).
    void transferButtonStartsCompanion_data() {
        QTest::addColumn<QString>("fileButton");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("asksToReplace");
        QTest::newRow("create image, named new") << "Button1" << "Button3" << "pullimg.exe" << false;
        QTest::newRow("create image, opened") << "Button2" << "Button3" << "pullimg.exe" << true;
        QTest::newRow("write image, named new") << "Button1" << "Button4" << "pushimg.exe" << false;
        QTest::newRow("write image, opened") << "Button2" << "Button4" << "pushimg.exe" << false;
    }

    // Only a pull over an image chosen with Button2 expects the replace question; in every other
    // row the transfer click opens no modal window, so `asked` stays null.
    void transferButtonStartsCompanion() {
        QFETCH(QString, fileButton);
        QFETCH(QString, button);
        QFETCH(QString, program);
        QFETCH(bool, asksToReplace);
        QTemporaryDir scratch;
        QVERIFY(QDir(scratch.path()).mkdir("my disks"));
        const QString image = scratch.filePath("my disks/game.trd");
        if (fileButton == "Button2") { // opening needs an image that exists
            QFile file(image);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        StandInCompanion standIn;
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        QVERIFY(ClickAndAnswer(form.findChild<QPushButton*>(fileButton), [&](QWidget* d) {
            TypeAndConfirm(d, image);
        }));
        // The selectors are set to B, 1, 0 after the image is chosen, so each expected argument
        // differs from the start values A, 0, 2.
        ChooseItem(form.ComboBox1, 1);
        ChooseItem(form.ComboBox2, 1);
        ChooseItem(form.ComboBox3, 0);
        bool askedToReplace = false;
        QWidget* asked = ClickAndAnswer(form.findChild<QPushButton*>(button), [&](QWidget* d) {
            if (auto* question = qobject_cast<QMessageBox*>(d)) {
                askedToReplace = true;
                question->button(QMessageBox::Yes)->click();
            } else {
                static_cast<QDialog*>(d)->reject();
            }
        });
        QCOMPARE(askedToReplace, asksToReplace);
        QCOMPARE(bool(asked), asksToReplace);

        // The companion's arguments are compared with the path in its local 8-bit encoding.
        // ToolCommandLine is compared with the program name and the same four values joined by
        // single blanks.
        const std::string path = QFile::encodeName(image).toStdString();
        const auto starts = standIn.waitForStarts(1);
        QCOMPARE(starts.size(), size_t(1));
        QCOMPARE(starts[0].args, (std::vector<std::string>{"B", "1", "0", path}));
        QCOMPARE(QString::fromStdString(settings.ToolCommandLine), program + " B 1 0 " + image);
    }

    // With nothing chosen, "Создать образ диска" asks first, on the name "newdisk": kept as
    // offered, it reads the disk with the start values into newdisk.trd in the chosen folder.
    void createImageAtOnceAsksAndUsesStartValues() {
        QTemporaryDir scratch;
        StandInCompanion standIn;
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        QVERIFY(ClickAndAnswer(form.Button3, [&](QWidget* d) {
            // The folder is set before an empty text is confirmed, so the offered name newdisk
            // becomes newdisk.trd inside the scratch folder; the surrounding QVERIFY fails if the
            // click opened no dialog.
            static_cast<QFileDialog*>(d)->setDirectory(scratch.path());
            TypeAndConfirm(d, ""); // the offered name
        }));
        const auto starts = standIn.waitForStarts(1);
        QCOMPARE(starts.size(), size_t(1));
        QCOMPARE(starts[0].args,
                 (std::vector<std::string>{"A", "0", "2",
                                           QFile::encodeName(scratch.filePath("newdisk.trd"))
                                               .toStdString()}));
    }

    // The window must be active before keys are sent, since focusWidget() is null without an
    // active window. Eight presses starting on ComboBox1 walk all seven focusable controls and
    // wrap back to it, so Panel1 and the group boxes take no focus.
    void tabOrder() {
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.ComboBox1->setFocus();
        QStringList order;
        for (int i = 0; i < 8; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, QStringList({"ComboBox1", "ComboBox2", "ComboBox3", "Button1", "Button2",
                                     "Button3", "Button4", "ComboBox1"}));
    }

    // The position 291,141 and the equal minimum and maximum sizes of 354 by 146 are set at
    // construction; show() must keep that fixed size. The icon's first available size must be 32
    // by 32.
    void windowIsFixedWithMinimiseAndNoMaximise() {
        TransferSettings settings;
        TForm1 form(settings);
        QCOMPARE(form.windowTitle(), QString("Korvid Sablemint"));
        QCOMPARE(form.pos(), QPoint(291, 141));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        QCOMPARE(form.minimumSize(), QSize(354, 146));
        QCOMPARE(form.maximumSize(), QSize(354, 146));
        form.show();
        QCOMPARE(form.size(), QSize(354, 146));
        QVERIFY(!form.windowIcon().isNull());
        QCOMPARE(form.windowIcon().availableSizes().value(0), QSize(32, 32));
    }

    // The panel must show text as plain text, without word wrap, in a sunken frame 2 pixels wide,
    // and must never take focus.
    void panelShowsPlainTextAndKeepsTheEndOfALongPath() {
        TransferSettings settings;
        TForm1 form(settings);
        form.show();
        QCOMPARE(form.Panel1->textFormat(), Qt::PlainText);
        QVERIFY(!form.Panel1->wordWrap());
        QCOMPARE(form.Panel1->frameShadow(), QFrame::Sunken);
        QCOMPARE(form.Panel1->lineWidth(), 2);
        QCOMPARE(form.Panel1->focusPolicy(), Qt::NoFocus);

        // The right end of a long path is drawn exactly like the bare file name.
        const QString name = "GAME-DISK-01.trd";
        form.Panel1->setText(name);
        const QImage shortShot = form.Panel1->grab().toImage();
        form.Panel1->setText("/home/user/My Disks/ZX Spectrum/games 1987-1989/collection/" + name);
        const QImage longShot = form.Panel1->grab().toImage();
        // The strip compared is the bare name's advance plus 4 pixels, measured back from the
        // panel's right edge. A long path must put its last characters exactly where the bare name
        // stands, so the panel shows the end of the path.
        const int nameWidth = QFontMetrics(form.Panel1->font()).horizontalAdvance(name) + 4;
        const QRect end(shortShot.width() - nameWidth, 0, nameWidth, shortShot.height());
        QCOMPARE(longShot.copy(end), shortShot.copy(end));
        QVERIFY(longShot != shortShot); // and the path's beginning is cut off, not wrapped
    }
};

KS_UI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
