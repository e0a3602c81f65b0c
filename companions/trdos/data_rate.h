#pragma once

#include <array>
#include <optional>

// Data rates a TR-DOS disk may be recorded at. 250 kbit/s is the normal one (300 rpm drives);
// a DD disk in a 360 rpm drive reads at 300; 500 is high density, which no TR-DOS machine reads.
enum class DataRate { Kbps250, Kbps300, Kbps500 };

int KbitPerSecond(DataRate rate);
std::optional<DataRate> DataRateOfKbitPerSecond(int kbitPerSecond);

// The PC floppy controller's data-rate register counts the other way round:
// 0 = 500, 1 = 300, 2 = 250 kbit/s. Only the floppy backend needs this.
int PcControllerRateCode(DataRate rate);

// The order rates are tried in when looking for sector headers: the asked one first.
std::array<DataRate, 3> RateProbeOrder(DataRate asked);
