#pragma once

#include "greaseweazle_protocol.h"

#include <array>
#include <cstdint>
#include <string>

// What a board says of itself in its GET_INFO reply.
struct BoardInfo {
    GwFirmwareVersion firmware;
    bool mainFirmware = true; // false in the bootloader, which only updates the firmware
    std::uint32_t sampleFrequency = 0;
    int model = 0;
    int submodel = 0;
};

BoardInfo ParseBoardInfo(const std::array<std::uint8_t, kGwInfoSize>& reply);

// "Greaseweazle V4.1, прошивка 1.6".
std::string BoardDescription(const BoardInfo& info);
