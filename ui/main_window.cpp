#include "main_window.h"

#include "classic_look.h"
#include "open_image_dialog.h"
#include "tool_launch.h"
#include "trd_save_dialog.h"

#include <QFile>
#include <QFileDialog>

TForm1* Form1 = nullptr;

namespace {

constexpr Qt::WindowFlags kFixedWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

} // namespace

TForm1::TForm1(TransferSettings& settings, QWidget* parent)
    : QWidget(parent, kFixedWindowFlags), settings_(settings) {
    setupUi(this);
    ApplyClassicFonts(*this, *Panel1);
    setFixedSize(354, 146);
    move(291, 141); // a request: the window manager may place it elsewhere
    FormCreate();
}

QFileDialog* TForm1::OpenDialog1() {
    if (!openDialog_)
        openDialog_ = CreateOpenImageDialog(this);
    return openDialog_;
}

TrdSaveDialog* TForm1::SaveDialog1() {
    if (!saveDialog_)
        saveDialog_ = new TrdSaveDialog(this);
    return saveDialog_;
}

void TForm1::FormCreate() {
    // From code, so no activated() fires: the settings already hold these start values.
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(2);
}

void TForm1::Button3Click() {
    LaunchTool(settings_, ToolKind::Read);
}

void TForm1::Button2Click() {
    // A cancelled dialog leaves the chosen image as it was.
    if (OpenDialog1()->exec() != QDialog::Accepted)
        return;
    settings_.SetImagePath(QFile::encodeName(OpenDialog1()->selectedFiles().value(0)).toStdString());
    ShowImagePath();
}

void TForm1::Button1Click() {
    if (SaveDialog1()->exec() != QDialog::Accepted)
        return;
    settings_.SetImagePath(QFile::encodeName(SaveDialog1()->chosenImage()).toStdString());
    ShowImagePath();
}

void TForm1::ComboBox1Change() {
    settings_.SelectDrive(ComboBox1->currentIndex());
}

void TForm1::ComboBox2Change() {
    settings_.SelectHead(ComboBox2->currentIndex());
}

void TForm1::ComboBox3Change() {
    settings_.SelectRate(ComboBox3->currentIndex());
}

void TForm1::Button4Click() {
    LaunchTool(settings_, ToolKind::Write);
}

void TForm1::ShowImagePath() {
    Panel1->setText(QFile::decodeName(QByteArray::fromStdString(settings_.ImagePath)));
}
