/*
 * Shows a warning with Qt's save-dialog replace wording, naming the file without its folder; No is
 * preselected, and only an explicit Yes returns true.
 */
#include "replace_question.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

bool AgreesToReplace(QWidget* parent, const QString& title, const QFileInfo& file) {
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(file.fileName());
    return QMessageBox::warning(parent, title, question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}
