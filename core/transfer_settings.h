#pragma once

#include <string>

// The values the next disk transfer will use, as the texts that go onto a companion's command
// line. Strings are bytes: an image path is kept exactly as the file system spells it.
struct TransferSettings {
    std::string ToolCommandLine;
    std::string DriveLetter = "A";
    std::string HeadNumber = "0";
    std::string RateCode = "2";
    std::string ImagePath = "newdisk.trd";

    // The selectors pass their current item index, counted from 0.
    void SelectDrive(int itemIndex);
    void SelectHead(int itemIndex);
    void SelectRate(int itemIndex);
    void SetImagePath(std::string path);
};

// The one instance for the whole process: built before main runs, released after it returns.
extern TransferSettings transferSettings;
