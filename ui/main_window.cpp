#include "main_window.h"

#include "classic_look.h"
#include "open_image_dialog.h"
#include "replace_question.h"
#include "tool_launch.h"
#include "trd_save_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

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
    // Until an image is chosen the path is only the start value, newdisk.trd in whatever folder
    // is current: reading the disk over it would replace such a file without a question.
    if (!imageChosen_ && !NameNewImage())
        return;
    if (!MayReplaceImage())
        return;
    LaunchTool(settings_, ToolKind::Read);
}

void TForm1::Button2Click() {
    ChooseExistingImage();
}

void TForm1::Button1Click() {
    NameNewImage();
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
    // Until an image is chosen, writing would put whatever newdisk.trd lies in the current
    // folder onto the user's disk.
    if (!imageChosen_ && !ChooseExistingImage())
        return;
    LaunchTool(settings_, ToolKind::Write);
}

bool TForm1::NameNewImage() {
    if (SaveDialog1()->exec() != QDialog::Accepted)
        return false;
    UseImage(SaveDialog1()->chosenImage());
    replaceConfirmed_ = true; // the dialog asked before a name that exists
    return true;
}

bool TForm1::ChooseExistingImage() {
    if (OpenDialog1()->exec() != QDialog::Accepted)
        return false;
    UseImage(OpenDialog1()->selectedFiles().value(0));
    replaceConfirmed_ = false;
    return true;
}

void TForm1::UseImage(const QString& path) {
    settings_.SetImagePath(QFile::encodeName(path).toStdString());
    Panel1->setText(QFile::decodeName(QByteArray::fromStdString(settings_.ImagePath)));
    imageChosen_ = true;
}

bool TForm1::MayReplaceImage() {
    const QFileInfo image(QFile::decodeName(QByteArray::fromStdString(settings_.ImagePath)));
    if (replaceConfirmed_ || !image.exists())
        return true;
    replaceConfirmed_ = AgreesToReplace(this, windowTitle(), image);
    return replaceConfirmed_;
}
