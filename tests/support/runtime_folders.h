#pragma once

#include "scratch_folder.h"

#include <string>

// Folders to give XDG_RUNTIME_DIR, made in a test's scratch folder.

// This user's own, mode 0700, as the login makes it: scratch/run.
std::string OwnRuntimeFolder(const ScratchFolder& scratch);
// Another user's, as the variable names after `su`: scratch/others given to nobody where the
// test runs as root, the root folder otherwise.
std::string OthersRuntimeFolder(const ScratchFolder& scratch);
