#pragma once

#include "transfer_settings.h"
#include "ui_main_window.h"

#include <QWidget>

class QFileDialog;
class TrdSaveDialog;

// The main window. Its controls come from the form resource and are reachable by their
// names (ComboBox1, Panel1, Button3, ...); the handlers are bound to them by name there.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(TransferSettings& settings = transferSettings, QWidget* parent = nullptr);

    // The two file dialogs, built on first use (they cost more than the rest of the window
    // at start-up) and then kept, so each comes back with its last confirmed name.
    QFileDialog* OpenDialog1();   // chooses an existing image
    TrdSaveDialog* SaveDialog1(); // names a new image

private slots:
    void FormCreate();
    void Button3Click();
    void Button2Click();
    void Button1Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void Button4Click();

private:
    // The two file choices, from a file button or from a transfer button's first click. Each
    // tells whether the user confirmed an image; a cancelled dialog changes nothing.
    bool NameNewImage();        // SaveDialog1
    bool ChooseExistingImage(); // OpenDialog1
    void UseImage(const QString& path);
    // Whether a pull may go on over the chosen image: asks first when one lies there that the
    // user has not agreed to replace.
    bool MayReplaceImage();

    TransferSettings& settings_;
    QFileDialog* openDialog_ = nullptr;
    TrdSaveDialog* saveDialog_ = nullptr;
    // Whether the user has confirmed an image since the window opened; until then the
    // transfer buttons ask for one first.
    bool imageChosen_ = false;
    // Whether the user agreed to replacing the chosen image: the save dialog asks before a
    // name that exists, "Открыть" chooses an image to keep, and a pull over that one asks.
    bool replaceConfirmed_ = false;
};

// The application's one main window, created at start-up.
extern TForm1* Form1;
