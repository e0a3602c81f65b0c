/*
 * Opens a real floppy drive through the system device and tells whether a letter's node belongs to
 * the floppy driver.
 */
#include "floppy_drive.h"

#include "linux_floppy_drive.h"
#include "system_floppy_device.h"

#include <linux/major.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

std::unique_ptr<Drive> OpenFloppyDrive(DriveLetter letter) {
    return std::make_unique<LinuxFloppyDrive>(std::make_unique<SystemFloppyDevice>(),
                                              FloppyNode{letter, FloppyDevicePath(letter)});
}

bool HasFloppyDrive(DriveLetter letter) {
    struct stat info {};
    // A failed stat, a non-block node or another driver's major all give false.
    return stat(FloppyDevicePath(letter), &info) == 0 && S_ISBLK(info.st_mode) &&
           major(info.st_rdev) == FLOPPY_MAJOR;
}
