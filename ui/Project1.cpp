// The entry point of the front end: the application object, the main window, the event loop.
#include "application_setup.h"
#include "guarded_application.h"
#include "main_window.h"
#include "standard_streams.h"

int main(int /*argc*/, char** argv) {
    // Before Qt opens anything. A closed 0, 1 or 2 would be taken by one of Qt's own files (its
    // event descriptor, the display connection): our warnings would be written into it, and the
    // launch, which replaces only close-on-exec files there, would hand one opened without
    // close-on-exec to a companion as its standard stream. Only here can both be prevented.
    OpenClosedStandardStreams();

    // Qt gets the program name alone, so no command-line argument (not even Qt's own
    // -platform or -style) changes anything. Qt keeps a reference to the count.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    GuardedApplication app(qtArgc, qtArgv);
    try {
        SetUpApplication(app);
        TForm1 window;
        Form1 = &window;
        window.show();
        GuardedApplication::exec();
        Form1 = nullptr;
    } catch (const std::exception& error) {
        Form1 = nullptr;
        GuardedApplication::ShowException(error);
    }
    return 0;
}
