#pragma once

#include <cstddef>
#include <string>

// What the MFM layer says to the user, in Russian.

std::string TrackTooLongText(std::size_t bytesNeeded, std::size_t bytesInRevolution);
