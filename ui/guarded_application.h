#pragma once

#include <QApplication>
#include <exception>

// The application object. An exception of the std::exception family that escapes an event
// handler is shown in the standard error box, and the program goes on; others pass through.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The standard error box: a critical message titled with the application's title.
    static void ShowException(const std::exception& error);
};
