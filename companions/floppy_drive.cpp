/*
 * Always throws DriveFailure with a Russian message naming the drive letter, its device path and
 * the environment variable that selects an image file instead.
 */
#include "floppy_drive.h"

#include "copy_failure.h"

#include <string>

std::unique_ptr<Drive> OpenFloppyDrive(DriveLetter letter) {
    const char name = DriveLetterName(letter);
    throw DriveFailure(std::string("Дисковод ") + name + " (" + FloppyDevicePath(letter) +
                       "): работа с настоящим дисководом пока не поддерживается. Чтобы "
                       "работать с файлом образа вместо дисковода, задайте его путь в "
                       "переменной окружения " + StandInVariable(letter) + ".");
}
