#pragma once

#include "greaseweazle_protocol.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

// The delays a board works by (GET_PARAMS), factory values until it says otherwise.
struct BoardDelays {
    std::chrono::microseconds step{10000};
    std::chrono::milliseconds seekSettle{15};
    std::chrono::milliseconds motor{750};
    std::chrono::milliseconds watchdog{10000};
};

BoardDelays ParseBoardDelays(const std::array<std::uint8_t, kGwDelaysSize>& reply);

// How long each exchange with a board may take before the board counts as no longer answering:
// what the board itself may spend, from its delays and a drive at 300 rpm, and a second more
// for USB and for this program's turn on a busy machine.

// A command that moves nothing: GET_INFO, SELECT, HEAD, GET_PIN and the like.
std::chrono::milliseconds ReplyTimeout();
// MOTOR on waits until the motor is up to speed.
std::chrono::milliseconds MotorTimeout(const BoardDelays& delays);
// The first SEEK after a select finds cylinder 0 (up to 256 steps outward) before it steps to
// the cylinder asked for.
std::chrono::milliseconds SeekTimeout(const BoardDelays& delays);
// A READ_FLUX, its stream and GET_FLUX_STATUS: until the index pulses asked for (or 2 s without
// any, when the board gives up) or the ticks asked for, whichever ends first.
std::chrono::milliseconds ReadTimeout(int indexPulses, std::uint32_t ticks,
                                      std::uint32_t sampleFrequency);
// A WRITE_FLUX of one revolution cued at the index, its stream and status: up to 2 s for the
// index, a revolution of writing, and the stream's way over USB.
std::chrono::milliseconds WriteTimeout(std::size_t streamBytes);
