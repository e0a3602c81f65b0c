/*
 * Reads the arguments after the program name into a copy request, help, or a usage error with its
 * reason. The checks run in order (help, count, drive, head, rate, image), and the first to fail
 * names the message.
 */
#include "companion_arguments.h"

#include "arguments_messages.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// The action keeps its default, UsageError, so only the reason is set.
ParsedArguments UsageError(std::string error) {
    ParsedArguments parsed;
    parsed.error = std::move(error);
    return parsed;
}

bool SameLetter(std::string_view a, std::string_view b) {
    // Letter case is ignored, but std::ranges::equal also needs equal lengths, so a longer text
    // never matches; the cast keeps toupper defined for bytes above 127.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

std::optional<DriveLetter> DriveOf(std::string_view text) {
    if (SameLetter(text, tool_command::kDriveLetters[0])) {
        return DriveLetter::A;
    }
    if (SameLetter(text, tool_command::kDriveLetters[1])) {
        return DriveLetter::B;
    }
    return std::nullopt;
}

std::optional<HeadConvention> HeadOf(std::string_view text) {
    // Head codes must match exactly, letter case included, unlike the drive.
    if (text == tool_command::kHeadCodes[0]) {
        return HeadConvention::TrDos;
    }
    if (text == tool_command::kHeadCodes[1]) {
        return HeadConvention::Pc;
    }
    return std::nullopt;
}

std::optional<DataRate> RateOf(std::string_view text) {
    const auto& rates = tool_command::kRateKbitPerSecond;
    // The rate must be one digit indexing the rate table: "1" picks its second entry, while "10",
    // "-1" or a digit past the table's end fail. The '0' check comes first, so the subtraction
    // never goes negative.
    if (text.size() != 1 || text[0] < '0' || std::size_t(text[0] - '0') >= rates.size()) {
        return std::nullopt;
    }
    return DataRateOfKbitPerSecond(rates[std::size_t(text[0] - '0')]);
}

} // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> arguments) {
    using namespace tool_command;
    // Help is given only as the sole argument; among other arguments, "--help" is read as one of
    // them.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        ParsedArguments parsed;
        parsed.action = ParsedArguments::Action::Help;
        return parsed;
    }
    if (arguments.size() != kArgumentCount) {
        return UsageError(ArgumentCountWrong(arguments.size()));
    }
    const auto drive = DriveOf(arguments[kDrive]);
    if (!drive) {
        return UsageError(DriveArgumentWrong(arguments[kDrive]));
    }
    const auto head = HeadOf(arguments[kHead]);
    if (!head) {
        return UsageError(HeadArgumentWrong(arguments[kHead]));
    }
    const auto rate = RateOf(arguments[kRate]);
    if (!rate) {
        return UsageError(RateArgumentWrong(arguments[kRate]));
    }
    // Only an empty image path is refused here.
    if (arguments[kImage].empty()) {
        return UsageError(ImagePathEmpty());
    }
    ParsedArguments parsed;
    parsed.action = ParsedArguments::Action::Copy;
    parsed.request = {*drive, *head, *rate, std::string(arguments[kImage])};
    return parsed;
}
