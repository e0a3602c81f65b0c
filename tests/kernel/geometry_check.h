#pragma once

#include <string>

// Gives the driver every row of GeometryCases() for its drive: FDSETPRM, then FDGETPRM for
// the ones it took. Prints one line per row; 0 when every answer was the expected one.
int CheckGeometries(const std::string& device);
