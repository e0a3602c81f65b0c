#pragma once

#include <QLineEdit>
#include <QTest>

// Types `name` into a file dialog's name field and presses Return, as a user confirms a name.
// An empty `name` confirms the one the dialog offers.
inline void TypeAndConfirm(QWidget* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    if (!name.isEmpty())
        edit->setText(name); // Qt Test can only type ASCII keys
    QTest::keyClick(edit, Qt::Key_Return);
}
