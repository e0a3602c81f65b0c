#pragma once

#include <string>
#include <vector>

// Starts `program` with `argv` (argv[0] included) as a process of its own and returns at once,
// without waiting for it and keeping no handle. The program inherits the environment and the
// standard streams 0, 1 and 2, and no other descriptor; where this process has no standard
// stream (closed, or a close-on-exec file of its own there), it gets /dev/null. It is parented
// to init, so it never lingers as a zombie of this process. Returns false if the process could
// not be created; an exec that fails later is not reported.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& argv);
