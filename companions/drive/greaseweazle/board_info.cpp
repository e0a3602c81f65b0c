/*
 * Decodes a GET_INFO reply. Fixed offsets give the firmware version, the main-firmware flag, a
 * little-endian sample frequency, and the model bytes. The model and submodel then pick a sale
 * name for the board's description. Unknown models and submodels outside their table fall back to
 * UnknownBoardModel's text.
 */
#include "board_info.h"

#include "greaseweazle_messages.h"

namespace {

// Little-endian, with offset to offset + 3 inside the reply: bytes 00 09 3D 00 give 0x003D0900,
// which is 4,000,000.
std::uint32_t U32At(const std::array<std::uint8_t, kGwInfoSize>& bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

// The names the boards are sold under, by model and submodel.
std::string ModelName(int model, int submodel) {
    static constexpr const char* kF1[] = {"F1", "F1 Plus", "F1 Plus (unbuffered)"};
    static constexpr const char* kV4[] = {"V4", "V4 Slim", "V4.1"};
    static constexpr const char* kF7[] = {"F7 v1",   "F7 Plus v1",       "F7 Lightning",
                                          "F7 v2",   "F7 Plus v2",       "F7 Lightning Plus",
                                          "F7 Slim", "F7 v3 Thunderbolt"};
    // The submodel indexes the model's table; a negative one or one past the end gives null. So
    // model 4 with submodel 2 is "V4.1", while submodel 3 falls to the unknown text.
    const auto pick = [submodel](const auto& names) -> const char* {
        return submodel >= 0 && std::size_t(submodel) < std::size(names) ? names[submodel]
                                                                         : nullptr;
    };
    const char* name = nullptr;
    switch (model) {
    case 1:
        name = pick(kF1);
        break;
    case 4:
        name = pick(kV4);
        break;
    case 7:
        name = pick(kF7);
        break;
    case 8: // Adafruit's firmware for its own boards, speaking the same protocol
        return "Adafruit Floppy";
    default:
        break;
    }
    // Reached for models other than 1, 4, 7 and 8, and for a submodel outside its model's table.
    if (name == nullptr)
        return UnknownBoardModel(model, submodel);
    return std::string("Greaseweazle ") + name;
}

} // namespace

BoardInfo ParseBoardInfo(const std::array<std::uint8_t, kGwInfoSize>& reply) {
    BoardInfo info;
    info.firmware = {reply[GwInfoOffset::kMajor], reply[GwInfoOffset::kMinor]};
    info.mainFirmware = reply[GwInfoOffset::kIsMainFirmware] != 0;
    info.sampleFrequency = U32At(reply, GwInfoOffset::kSampleFrequency);
    // Firmware older than the model byte ran on the first board alone.
    info.model = reply[GwInfoOffset::kHardwareModel] == 0 ? 1 : reply[GwInfoOffset::kHardwareModel];
    info.submodel = reply[GwInfoOffset::kHardwareSubmodel];
    return info;
}

std::string BoardDescription(const BoardInfo& info) {
    return BoardWithFirmware(ModelName(info.model, info.submodel), info.firmware);
}
