#include "trd_save_dialog.h"

#include "replace_question.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Qt's own wording, so its Russian translation applies.
QString FileDialogText(const char* text) {
    return QCoreApplication::translate("QFileDialog", text);
}

} // namespace

TrdSaveDialog::TrdSaveDialog(QWidget* owner) : QFileDialog(owner) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Qt would ask about the typed name, not the image written: accept() asks instead. Qt's
    // dialog has no read-only check box, and there is no extension-differs flag to report.
    setOption(QFileDialog::DontConfirmOverwrite);
    setNameFilters({QStringLiteral("TR-DOS Image (*.trd)")});
    selectFile(QStringLiteral("newdisk"));
}

QString TrdSaveDialog::WithTrdExtension(const QString& name) {
    return name.endsWith(QLatin1String(".trd"), Qt::CaseInsensitive) ? name : name + ".trd";
}

void TrdSaveDialog::accept() {
    const QString typed = selectedFiles().value(0);
    if (typed.isEmpty() || QFileInfo(typed).isDir()) {
        QFileDialog::accept(); // Qt opens the folder
        return;
    }
    const QFileInfo image(WithTrdExtension(typed));
    if (!image.dir().exists()) {
        QMessageBox::warning(this, windowTitle(),
                             FileDialogText("%1\nDirectory not found.\nPlease verify the "
                                            "correct directory name was given.")
                                 .arg(image.dir().path()));
        return;
    }
    if (image.exists() && !AgreesToReplace(this, windowTitle(), image))
        return;
    chosenImage_ = image.absoluteFilePath();
    QFileDialog::accept();
}
