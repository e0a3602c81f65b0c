#pragma once

#include <string>

// Where the image a user names really goes, found before a disk is read so that a target that
// can't take it is refused at once. Symbolic links are followed to the file they lead to (the
// links stay); a new name is fine where its folder exists. Throws ImageFailure for a folder,
// for anything that is not a regular file (a device, a FIFO, a socket: writing an image would
// replace the node), for links that lead nowhere in the end, and for a name longer than the
// folder allows, and for a file whose write permission this user does not have (mode 0444).
std::string ResolveImageTarget(const std::string& named);
