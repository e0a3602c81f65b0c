#pragma once

#include <string>
#include <vector>

// Holds the drive open as the backend does (O_EXCL) while another program runs, and shows
// that a second exclusive open is refused. Returns the program's exit code.
int RunWhileHeld(const std::string& device, const std::vector<std::string>& program);
