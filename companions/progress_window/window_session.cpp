#include "window_session.h"

namespace {

// How long a window that could not start its copy, the drive being busy, stays.
constexpr int kBusyDriveSeconds = 5;

} // namespace

WindowSession::WindowSession(WindowedCopy& copy, ToolKind tool, const QString& title,
                             bool closeWhenDone)
    : copy_(copy), tool_(tool),
      window_({title, tool == ToolKind::Write, closeWhenDone, [&copy] { copy.Stop(); }}),
      observer_(window_),
      box_(window_, [this](ExitCode firstCode) {
          return CompletedEndReport(observer_.Report(), tool_, firstCode, {});
      }) {
    // A stop the window did not ask for came from a signal: stop, and close when stopped.
    QObject::connect(&signalWatch_, &QTimer::timeout, &window_, [this] {
        if (copy_.StopRequested() && !window_.CancelWanted()) {
            signalWatch_.stop();
            window_.CancelAndClose();
        }
    });
}

WindowSession::~WindowSession() { Wait(); }

void WindowSession::Start() {
    window_.show();
    signalWatch_.start(100);
    thread_ = std::thread([this] {
        CopyEnd end;
        code_ = copy_.Run(observer_, tool_ == ToolKind::Read ? &box_ : nullptr, end);
        QMetaObject::invokeMethod(
            &window_, [this, code = ExitCode(code_), end] { ShowEnd(code, end); },
            Qt::QueuedConnection);
    });
}

void WindowSession::ShowUsageError(const QString& error) {
    window_.show();
    code_ = int(ExitCode::Usage);
    window_.Finish(CompletedEndReport({}, tool_, ExitCode::Usage, error));
}

int WindowSession::Wait() {
    if (thread_.joinable())
        thread_.join();
    return code_;
}

void WindowSession::ShowEnd(ExitCode code, const CopyEnd& end) {
    window_.Finish(
        CompletedEndReport(observer_.Report(), tool_, code, QString::fromStdString(end.failure)));
    // Nothing was done: quick clicks must not leave a window per click to close.
    if (end.driveBusy)
        window_.CloseAfterCountdown(kBusyDriveSeconds);
}
