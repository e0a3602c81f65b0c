#include "progress_session.h"

#include "classic_look.h"
#include "closing_countdown.h"
#include "copy_messages.h"
#include "progress_window.h"
#include "qt_russian_texts.h"
#include "window_box_host.h"
#include "window_observer.h"

#include <QApplication>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

QStringList PlatformNames(const QString& platforms) {
    QStringList names;
    for (const QString& entry : platforms.split(';', Qt::SkipEmptyParts))
        names << entry.section(':', 0, 0);
    return names;
}

// Qt ends the program when no platform it is given can reach its display, so offscreen is the
// last resort; landing there when it was not asked for means no window can be seen.
QString WithLastResort(const QString& platforms) {
    const QStringList names = PlatformNames(platforms);
    return names.contains("offscreen") || names.contains("minimal") ? platforms
                                                                    : platforms + ";offscreen";
}

// How long a window that could not start its copy, the drive being busy, stays.
constexpr int kBusyDriveSeconds = 5;

bool CloseWhenDone() {
    const char* value = std::getenv("TRDOS_CLOSE_WHEN_DONE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// A pull that made an image, or a box, leads with its verdict (the observer has one only then);
// anything else with what its exit code means.
void ShowResult(ProgressWindow& window, ToolKind tool, ExitCode code, const std::string& failure,
                const std::string& summary, const std::string& verdict) {
    std::string text = summary;
    if (!failure.empty())
        text += (text.empty() ? "" : "\n") + ("Ошибка: " + failure);
    window.Finish(code == ExitCode::Done, QString::fromStdString(text),
                  QString::fromStdString(!verdict.empty() ? verdict : ResultInWords(tool, code)));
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
    const QString platforms = QString::fromLocal8Bit(run.platforms);
    qputenv("QT_QPA_PLATFORM", WithLastResort(platforms).toLocal8Bit());
    QApplication app(qtArgc, qtArgv);
    if (!PlatformNames(platforms).contains(QGuiApplication::platformName()))
        return kNoWindow;
    ApplyClassicLook(app);
    LoadQtRussianTexts(app);

    std::atomic<bool> windowCancelled = false;
    ProgressWindow window({QString::fromLocal8Bit(run.title), run.tool == ToolKind::Write,
                           CloseWhenDone(), [&windowCancelled, request = run.requestCancel] {
                               windowCancelled = true;
                               request();
                           }});
    window.show();
    if (run.usageError != nullptr) {
        ShowResult(window, run.tool, ExitCode::Usage, run.usageError, {}, {});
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
    WindowBoxHost box(
        window,
        [&](ExitCode firstCode) {
            ShowResult(window, run.tool, firstCode, {}, observer.Summary(), observer.Verdict());
        },
        windowCancelled, run.forgetCancel);
    int code = int(ExitCode::Done);
    std::thread copy([&] {
        CopyEnd end;
        code = run.runCopy(run.context, observer, run.tool == ToolKind::Read ? &box : nullptr,
                           &end);
        const std::string message = end.failure;
        const bool driveBusy = end.driveBusy;
        QMetaObject::invokeMethod(
            &window,
            [&, message, driveBusy] {
                ShowResult(window, run.tool, ExitCode(code), message, observer.Summary(),
                           observer.Verdict());
                // Nothing was done: quick clicks must not leave a window per click to close.
                if (driveBusy)
                    CloseAfterCountdown(window, kBusyDriveSeconds);
            },
            Qt::QueuedConnection);
    });
    QApplication::exec();
    copy.join();
    return code;
}

extern "C" int ks_show_progress_window(const WindowRun* run) { return RunInProgressWindow(*run); }
