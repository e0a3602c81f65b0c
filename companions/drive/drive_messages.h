#pragma once

#include "copy_failure.h"
#include "drive_letter.h"
#include "drive_lock_folder.h"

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
// The disk was taken out or another put in while a copy went on: going on would mix two disks.
DriveFailure DiskSwappedDuringCopy(std::string_view label);
// The file that holds the drive for this program could not be opened or locked.
DriveFailure DriveFileNotOpened(DriveLetter letter, const std::string& path, int error);
DriveFailure DriveNotLocked(DriveLetter letter, const std::string& path, int error);
// What a look at a folder for the drive locks found, to go into a sentence: "это символическая
// ссылка", "это папка другого пользователя (uid 1000)".
std::string FolderFaultText(const FolderCheck& check);
// The folder of the drive locks can't be used: `check` says what lies at its path.
DriveFailure DriveLockFolderUnfit(DriveLetter letter, const std::string& folder,
                                  const FolderCheck& check);
// $XDG_RUNTIME_DIR is set but can't hold the drive locks, which go where they go without it.
std::string RuntimeFolderPassedOver(const DriveLockPlace& place);
