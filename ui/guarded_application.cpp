/*
 * Wraps Qt's event delivery so that a std::exception thrown by any handler becomes an error box
 * instead of ending the program.
 */
#include "guarded_application.h"

#include <QMessageBox>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
        // Reporting the event as unhandled lets the event loop go on after the error box closes.
        return false;
    }
}

void GuardedApplication::ShowException(const std::exception& error) {
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                          QString::fromLocal8Bit(error.what()));
}
