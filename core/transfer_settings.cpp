#include "transfer_settings.h"

#include "tool_command_line.h"

#include <utility>

TransferSettings transferSettings;

void TransferSettings::SelectDrive(int itemIndex) {
    // Only the first item is drive A; every other index means B.
    DriveLetter = tool_command::kDriveLetters[itemIndex == 0 ? 0 : 1];
}

void TransferSettings::SelectHead(int itemIndex) {
    HeadNumber = std::to_string(itemIndex);
}

void TransferSettings::SelectRate(int itemIndex) {
    RateCode = std::to_string(itemIndex);
}

void TransferSettings::SetImagePath(std::string path) {
    ImagePath = std::move(path);
}
