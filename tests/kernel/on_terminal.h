#pragma once

#include <string>
#include <vector>

// Runs a program on a pseudo-terminal of its own, as a terminal window does: its standard
// input, output and error are the terminal, which is its controlling one, and it runs in the
// terminal's foreground. What it prints there is copied to `output` as it comes, for a case to
// wait on; a SIGINT sent to this process is typed at the terminal as Ctrl-C, as a person
// would. Returns the program's exit code.
int RunOnTerminal(const std::string& output, const std::vector<std::string>& program);
