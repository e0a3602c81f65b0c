#pragma once

#include "copy_failure.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What goes wrong with a .trd file, in words for the user: what happened and what to do.

// Reading an image to write it onto a disk.
ImageFailure ImageNotOpened(const std::string& path, int error);
ImageFailure ImageNotRegularFile(const std::string& path);
ImageFailure ImageEmpty(const std::string& path);
ImageFailure ImageNotWholeSectors(const std::string& path, std::size_t size);
ImageFailure ImageWithoutInfoSector(const std::string& path, std::size_t size);
ImageFailure ImageNotUsable(const std::string& path, const std::string& reason);
// An info sector whose type byte alone is wrong (`reason`), in a file whose size tells no
// geometry either.
ImageFailure ImageTypeNotTold(const std::string& path, const std::string& reason, std::size_t size);
// Why a file that begins with the SCL signature was taken for a .trd: its header doesn't agree
// with its length (`sclLength` is the length the header gives, none when the file is too short
// for the header), its info sector is a .trd's.
std::string SignatureOfATrd(std::optional<std::size_t> sclLength, std::size_t size);
ImageFailure ImageLargerThanItsType(const std::string& path, std::size_t size,
                                    int cylinders, int sides, std::size_t typeSize);
ImageFailure ImageNotRead(const std::string& path, int error);
// An SCL file (by its signature) that can't be laid out on a disk; `reason` is ParseScl's.
ImageFailure SclNotUsable(const std::string& path, const std::string& reason);
ImageFailure SclLargerThanAnyDisk(const std::string& path, std::size_t size, std::size_t largest);

// Writing a new image beside its target.
ImageFailure TargetIsAFolder(const std::string& target);
// `mode` is the stat() mode of what the target is: a device, a FIFO, a socket.
ImageFailure TargetNotAFile(const std::string& target, unsigned mode);
ImageFailure TargetLinksLeadNowhere(const std::string& target);
// A file without write permission for this user; `mode` is its stat() mode.
ImageFailure TargetWriteProtected(const std::string& target, unsigned mode);
ImageFailure ImageNameTooLong(const std::string& target, std::size_t length, std::size_t longest);
ImageFailure TemporaryNotCreated(const std::string& folder, int error);
// " Прежний файл образа не тронут." where an image lay at the target before, else nothing.
std::string EarlierImageKept(bool earlierImage);
// The step of writing a new image that failed: its bytes, flushing them to the disk, putting
// the file in place of the target.
enum class ImageWriteStep { Write, Flush, PutInPlace };
// `earlierImage` tells whether an image lay at the target before.
ImageFailure ImageNotWritten(ImageWriteStep step, const std::string& target, int error,
                             bool earlierImage);
// A cancel while another program was putting its image into the same target.
CopyFailure CommitWaitCancelled(const std::string& target);
// A new image's name that another file took while the disk was read.
ImageFailure ImageNameTakenMeanwhile(const std::string& target);
// A disk that no SCL file can hold; `reason` is TrdToScl's, with its hint to save it as .trd.
ImageFailure SclNotMade(const std::string& target, const std::string& reason, bool earlierImage);

// The list of unreadable sectors beside an image (unread_sidecar.h). What is wrong with its
// text, as a reason to go into a sentence:
std::string SidecarWithoutHeader();
std::string SidecarHeaderFieldWrong(std::string_view field);
std::string SidecarLineWrong(int lineNumber, std::string_view line);
std::string SidecarWithoutSectors();
std::string UnreadListTooLong();
// Why an earlier pull can't be continued, as a reason to go into a sentence:
std::string UnreadListNotAFile(const std::string& path);
std::string UnreadListNotReadable(const std::string& path, int error);
std::string UnreadListCorrupt(const std::string& path, const std::string& reason);
std::string EarlierImageNotReadable(const std::string& path, int error);
std::string EarlierImageNotAFile(const std::string& path);
std::string UnreadListForOtherSize(const std::string& list, std::size_t listedSize,
                                   const std::string& image, std::size_t imageSize);
std::string UnreadListForOtherImage(const std::string& list, const std::string& image);
// Writing the list after the image was committed.
ImageFailure UnreadListNotWritten(const std::string& path, int error);
// The flux file beside the image (pull_target.h), which stands without it.
std::string FluxFileNotWritten(const std::string& path, int error);
std::string FluxFileWouldBeTheImage(const std::string& path);
std::string FluxFileNameTaken(const std::string& path);
std::string FluxFileNotOurs(const std::string& path);
