#pragma once

#include <string>

// Runs one row of DriveStateCases() on the real driver, step by step, printing each answer;
// disk changes go through the host's changer on that serial line. 0 when every poll gave
// the row's flags and every other step worked.
int CheckDriveStates(const std::string& caseName, const std::string& device,
                     const std::string& changerLine);
