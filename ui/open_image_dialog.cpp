#include "open_image_dialog.h"

#include <QFileDialog>

QFileDialog* CreateOpenImageDialog(QWidget* owner) {
    auto* dialog = new QFileDialog(owner, QStringLiteral("Выберите существующий образ"));
    // Qt's own dialog, so these options behave the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // One file, which must exist, in a folder that exists. Qt's dialog has no read-only check
    // box to hide, and "no long names" (8.3 names on old Windows) has no meaning on Linux.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("TR-DOS Image (*.trd)"), QStringLiteral("Все файлы (*)")});
    return dialog;
}
