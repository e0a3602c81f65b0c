#include "progress_session.h"

#include "classic_look.h"
#include "copy_messages.h"
#include "progress_window.h"
#include "window_observer.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Qt aborts the program when its platform can't reach the display, so where no platform was
// named, offscreen is the last resort; landing there means no window can be seen.
void FallBackToOffscreen() {
    qputenv("QT_QPA_PLATFORM",
            qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland;offscreen" : "xcb;offscreen");
}

bool WindowCanBeSeen(bool platformNamed) {
    return platformNamed || QGuiApplication::platformName() != "offscreen";
}

bool CloseWhenDone() {
    const char* value = std::getenv("TRDOS_CLOSE_WHEN_DONE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void ShowResult(ProgressWindow& window, ToolKind tool, ExitCode code, const std::string& failure,
                const std::string& summary) {
    std::string text = summary;
    if (!failure.empty())
        text += (text.empty() ? "" : "\n") + ("Ошибка: " + failure);
    window.Finish(code == ExitCode::Done, QString::fromStdString(text),
                  QString::fromStdString(ResultInWords(tool, code)));
}

} // namespace

int RunInProgressWindow(const WindowRun& run) {
    if (run.version != kWindowModuleVersion) {
        std::fprintf(stderr, "Окно хода работы от другой сборки программы; вывод идёт в консоль.\n");
        return kNoWindow;
    }
    // Qt sees the program name alone: the copy's arguments are not Qt's.
    static int qtArgc = 1;
    static char* qtArgv[] = {const_cast<char*>(ToolProgramName(run.tool).data()), nullptr};
    const bool platformNamed = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (!platformNamed)
        FallBackToOffscreen();
    QApplication app(qtArgc, qtArgv);
    if (!WindowCanBeSeen(platformNamed))
        return kNoWindow;
    ApplyClassicLook(app);

    ProgressWindow window({QString::fromLocal8Bit(run.title), run.tool == ToolKind::Write,
                           CloseWhenDone(), run.requestCancel});
    window.show();
    if (run.usageError != nullptr) {
        ShowResult(window, run.tool, ExitCode::Usage, run.usageError, {});
        QApplication::exec();
        return int(ExitCode::Usage);
    }

    // A cancel the window did not ask for came from a signal: stop, and close when stopped.
    QTimer signalWatch;
    QObject::connect(&signalWatch, &QTimer::timeout, [&] {
        if (run.cancelRequested() && !window.CancelWanted()) {
            signalWatch.stop();
            window.CancelAndClose();
        }
    });
    signalWatch.start(100);

    WindowObserver observer(window);
    int code = int(ExitCode::Done);
    std::thread copy([&] {
        const char* failure = "";
        code = run.runCopy(run.context, observer, &failure);
        const std::string message = failure;
        QMetaObject::invokeMethod(
            &window,
            [&, message] {
                ShowResult(window, run.tool, ExitCode(code), message, observer.Summary());
            },
            Qt::QueuedConnection);
    });
    QApplication::exec();
    copy.join();
    return code;
}

extern "C" int ks_show_progress_window(const WindowRun* run) { return RunInProgressWindow(*run); }
