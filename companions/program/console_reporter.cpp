/*
 * Prints a copy's events on the console. Each event is turned into lines by the message builders
 * of the included headers and written to the progress stream, while failures and notices go to the
 * error stream. Line adds a newline and flushes, and Lines calls Line for each entry, so every
 * line is flushed on its own. Text writes without a newline. The two streams are held by the
 * reporter, not opened or closed by it.
 */
#include "console_reporter.h"

#include "box_messages.h"
#include "console_messages.h"
#include "copy_messages.h"

ConsoleReporter::ConsoleReporter(std::FILE* progress, std::FILE* errors)
    : progress_(progress), errors_(errors) {}

void ConsoleReporter::Line(const std::string& line) {
    // The line and its newline go to the stream together, and the flush that follows makes them
    // visible at once even when the stream is a pipe or a file.
    std::fputs((line + "\n").c_str(), progress_);
    std::fflush(progress_);
}

void ConsoleReporter::Lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        Line(line);
}

// Unlike Line, no newline is added here: the caller's text carries its own line breaks.
void ConsoleReporter::Text(const std::string& text) {
    std::fputs(text.c_str(), progress_);
    std::fflush(progress_);
}

void ConsoleReporter::Failure(const std::string& message) {
    std::fputs((FailureText(message) + "\n").c_str(), errors_);
    std::fflush(errors_);
}

void ConsoleReporter::Notice(const std::string& line) {
    std::fputs((line + "\n").c_str(), errors_);
    std::fflush(errors_);
}

// The preview's lines come first, then its warnings, and both go to the progress stream.
void ConsoleReporter::PushPreviewed(const PushPreview& preview) {
    Lines(PushPreviewLines(preview));
    Lines(PushPreviewWarnings(preview));
}

void ConsoleReporter::RateFound(DataRate asked, DataRate found) {
    Lines(RateFoundLines(asked, found));
}

void ConsoleReporter::BlankDisk(const BlankDiskReport& report) { Lines(BlankDiskLines(report)); }

void ConsoleReporter::GeometryFound(const GeometryReport& report) { Lines(GeometryLines(report)); }

void ConsoleReporter::SecondPassPlanned(const SecondPassPlan& plan) {
    Lines(SecondPassPlanLines(plan));
}

void ConsoleReporter::SecondPassRefused(const SecondPassRefusal& refusal) {
    Line(SecondPassRefusedLine(refusal));
}

void ConsoleReporter::HeadConventionFound(HeadConvention asked, HeadConvention found) {
    Line(HeadConventionLine(asked, found));
}

void ConsoleReporter::TrackDone(const TrackOutcome& outcome) { Line(TrackLine(outcome)); }

void ConsoleReporter::PullFinished(const PullSummary& summary) {
    Lines(PullSummaryLines(summary));
}

void ConsoleReporter::PushFinished(const PushSummary& summary) { Line(PushSummaryLine(summary)); }

void ConsoleReporter::BoxWaiting(const std::string& image, bool driveEmpty) {
    Line(BoxWaitingLine(image, driveEmpty));
    // The key hint follows only when a disk is in the drive; with an empty drive the waiting line
    // stands alone.
    if (!driveEmpty)
        Line(BoxConsoleKeysLine());
}

void ConsoleReporter::SameDiskInDrive(const std::string& image) { Line(SameDiskLine(image)); }

void ConsoleReporter::BoxDiskStarted(int number, const std::string& image) {
    Line(BoxDiskStartedLine(number, image));
}

void ConsoleReporter::BoxDiskDone(const BoxDisk& disk) { Line(BoxDiskLine(disk)); }

void ConsoleReporter::BoxFinished(const std::vector<BoxDisk>& disks, ExitCode code) {
    Lines(BoxRecordLines(disks, code));
}
