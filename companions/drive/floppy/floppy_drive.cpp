#include "floppy_drive.h"

#include "linux_floppy_drive.h"
#include "system_floppy_device.h"

std::unique_ptr<Drive> OpenFloppyDrive(DriveLetter letter) {
    return std::make_unique<LinuxFloppyDrive>(std::make_unique<SystemFloppyDevice>(),
                                              FloppyNode{letter, FloppyDevicePath(letter)});
}
