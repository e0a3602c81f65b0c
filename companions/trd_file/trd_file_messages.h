#pragma once

#include "copy_failure.h"

#include <cstddef>
#include <string>

// What goes wrong with a .trd file, in words for the user: what happened and what to do.

// Reading an image to write it onto a disk.
ImageFailure ImageNotOpened(const std::string& path, int error);
ImageFailure ImageNotRegularFile(const std::string& path);
ImageFailure ImageEmpty(const std::string& path);
ImageFailure ImageNotWholeSectors(const std::string& path, std::size_t size);
ImageFailure ImageWithoutInfoSector(const std::string& path, std::size_t size);
ImageFailure ImageShrank(const std::string& path);
ImageFailure ImageNotUsable(const std::string& path, const std::string& reason);
ImageFailure ImageLargerThanItsType(const std::string& path, std::size_t size,
                                    int cylinders, int sides, std::size_t typeSize);
ImageFailure ImageNotRead(const std::string& path, int error);

// Writing a new image beside its target.
ImageFailure TargetIsAFolder(const std::string& target);
// `mode` is the stat() mode of what the target is: a device, a FIFO, a socket.
ImageFailure TargetNotAFile(const std::string& target, unsigned mode);
ImageFailure TargetLinksLeadNowhere(const std::string& target);
ImageFailure ImageNameTooLong(const std::string& target, std::size_t length, std::size_t longest);
ImageFailure TemporaryNotCreated(const std::string& folder, int error);
// `what` is the verb of the step that failed ("записать", "сохранить", ...).
ImageFailure ImageNotWritten(const char* what, const std::string& target, int error);
