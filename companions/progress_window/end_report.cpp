/*
 * Completes a copy's end report from its exit code: it succeeds only on Done, takes the code's
 * meaning in words when the events gave no verdict, and ends the summary with any failure.
 */
#include "end_report.h"

#include "copy_messages.h"
#include "window_messages.h"

EndReport CompletedEndReport(EndReport events, ToolKind tool, ExitCode code,
                             const QString& failure) {
    EndReport report = std::move(events);
    report.succeeded = code == ExitCode::Done;
    if (report.verdict.isEmpty())
        report.verdict = QString::fromStdString(ResultInWords(tool, code));
    // The failure gets a newline before it only when the summary already has text.
    if (!failure.isEmpty())
        report.summary += (report.summary.isEmpty() ? "" : "\n") + FailureLine(failure);
    return report;
}
