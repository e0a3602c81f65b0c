#pragma once

#include "companion_arguments.h"

// Everything a companion program does between main() and its exit code: arguments, help,
// signals, the copy itself, and the one message each failure gets.
int RunCompanion(CompanionProgram program, int argc, char** argv);
