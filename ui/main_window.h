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

    QFileDialog* OpenDialog1;   // chooses an existing image
    TrdSaveDialog* SaveDialog1; // names a new image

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
    void ShowImagePath();

    TransferSettings& settings_;
};

// The application's one main window, created at start-up.
extern TForm1* Form1;
