/*
 * Functions returning ScpProblem give the reasons the reader stops. Those returning std::string
 * are texts that CheckScp adds to the file's warnings while it carries on.
 */
#pragma once

#include "scp_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What the SCP reader says, in Russian: why it refuses a file, and what it forgave.

ScpProblem NotScp();
ScpProblem ScpCutShort(std::size_t needed, std::size_t size);
ScpProblem ScpCellWidthUnsupported(int bits);
ScpProblem ScpTableIntoHeader(std::uint32_t offset);
ScpProblem ScpTrackHeaderMissing(int track, std::size_t offset);
ScpProblem ScpTrackNumberWrong(int track, int recorded);
ScpProblem ScpRevolutionTablePastEnd(int track, int revolutions, std::size_t size);
// `revolution` is counted from 0 here, and the message adds 1.
ScpProblem ScpRevolutionDataPastEnd(int track, int revolution, std::uint64_t end, std::size_t size);
ScpProblem ScpMoreWordsThanFile(std::uint64_t words, std::uint64_t room);
ScpProblem ScpIntervalTooLong(int track);
ScpProblem ScpOldOneSidedTooLong(int track);

std::string ScpChecksumWrong(std::uint32_t stored, std::uint32_t computed);
std::string ScpFluxPastIndex(int tracks);
std::string ScpFooterMissing();
std::string ScpFooterNameUnreadable();
std::string ScpOldOneSided();
