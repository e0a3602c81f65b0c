#pragma once

#include "copy_events.h"
#include "copy_failure.h"
#include "exit_code.h"
#include "tool_command_line.h"

#include <string>
#include <vector>

// The Russian texts a copy's events turn into, the same in the console and in the window.

std::string RateText(DataRate rate);
std::string TrackName(TrackPosition position);
std::string SectorProblem(SectorStatus status);

// Push, before the disk is touched: what the image holds (where an SCL's layout comes from,
// then the catalogue), and the warnings about it, one line each: what the file's reading
// forgave (an SCL's defects) or took it for, then the consistency checks' findings.
std::vector<std::string> PushPreviewLines(const PushPreview& preview);
std::vector<std::string> PushPreviewWarnings(const PushPreview& preview);
std::vector<std::string> RateFoundLines(DataRate asked, DataRate found);
std::vector<std::string> BlankDiskLines(const BlankDiskReport& report);
// "9 секторов по 512 байт на 250 кбит/с".
std::string OtherFormatText(const OtherTrackFormat& format);
std::vector<std::string> GeometryLines(const GeometryReport& report);
// The lines of GeometryLines() that warn: the user should know them about this disk.
std::vector<std::string> GeometryProblems(const GeometryReport& report);
std::string HeadConventionLine(HeadConvention asked, HeadConvention found);
std::string TrackLine(const TrackOutcome& outcome);
std::string RetryLine(TrackPosition position, int attempt, bool afterReseek);
std::string BadSectorLine(const BadSector& bad);
std::vector<std::string> SecondPassPlanLines(const SecondPassPlan& plan);
std::string SecondPassRefusedLine(const SecondPassRefusal& refusal);
// Whether a summary lists the disk's files line by line, as the console does; a window may show
// them otherwise.
enum class FileListing { Included, Omitted };
std::vector<std::string> PullSummaryLines(const PullSummary& summary,
                                          FileListing listing = FileListing::Included);
// The disk's label and files, what the unreadable sectors cost, what its catalogue gets wrong.
std::vector<std::string> DiskContentsLines(const DiskContents& contents,
                                           FileListing listing = FileListing::Included);
std::string PushSummaryLine(const PushSummary& summary);

// Why the disk in the drive is not the one an earlier pull read, as a reason in a sentence.
std::string TrackZeroDiffersReason(int sector);
// Track 0 agreed, but a sector read well in both passes on another track differs.
std::string SectorDiffersReason(TrackPosition position, int logicalTrack, int sector);
// Too few sectors of track 0 that hold data were read in both passes to tell the disk.
std::string TrackZeroTellsNothingReason(int sectorsWithData, int needed);
std::string ImageSizeDiffersReason(std::size_t sizeNow, std::size_t sizeBefore);

// What the copy's exit code means for the user, in one sentence.
std::string ResultInWords(ToolKind tool, ExitCode code);

// The failures of the copy procedures themselves.
DriveFailure NothingReadableAtAnyRate();
// The pull's failures before its commit; `earlierImage` tells whether an image lay at the target,
// which is then kept as it was.
DriveFailure NotATrDosDisk(const OtherTrackFormat& format, bool earlierImage);
// Not one sector of the disk read: the image is not written.
DriveFailure NothingRead(const PullSummary& summary, bool earlierImage);
DriveFailure WriteProtectedBeforeWriting();
// An image longer than the drive steps: nothing written.
DriveFailure CylindersOutOfReach(int imageCylinders, int reach);
CopyFailure PullCancelled(bool earlierImage);
CopyFailure PushCancelled(int tracksWritten, int tracksTotal);
// The program's own failures (exit code 6): memory ran out, or anything the copy did not
// expect, a fault of this program, not of the disk or the image.
CopyFailure OutOfMemory();
CopyFailure UnexpectedFailure(const char* what);
