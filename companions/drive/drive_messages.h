#pragma once

#include "copy_failure.h"
#include "drive_letter.h"

#include <string>
#include <string_view>

// What every drive backend says the same way. A backend's own texts start with its label:
// the drive's name, and for a real drive its device node too.

// "Дисковод A".
std::string DriveName(DriveLetter letter);

// Another program holds the drive; `advice` adds what may be holding it.
DriveFailure DriveInUse(DriveLetter letter, std::string_view advice = {});

// `label` names the drive as the backend does ("Дисковод A", "Дисковод A (/dev/fd0)").
DriveFailure DiskWriteProtected(std::string_view label);
// The file that holds the drive for this program could not be opened or locked.
DriveFailure DriveFileNotOpened(DriveLetter letter, const std::string& path, int error);
DriveFailure DriveNotLocked(DriveLetter letter, const std::string& path, int error);
// The folder of the drive locks is not this user's alone (another user's, or open to others).
DriveFailure DriveLockFolderNotOwn(DriveLetter letter, const std::string& folder);
