// The front end's start-up, as its entry point does it, until the window's first paint.
#include "application_setup.h"
#include "first_paint_probe.h"
#include "guarded_application.h"
#include "main_window.h"

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    SetUpApplication(app);
    TForm1 window;
    FirstPaintProbe probe;
    window.installEventFilter(&probe);
    window.show();
    return GuardedApplication::exec();
}
