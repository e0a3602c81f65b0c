#pragma once

#include <optional>

// The front end starts companions detached: their parent exits and they are handed on to the
// nearest subreaper. Making this test program that subreaper lets it wait for them, learn
// their exit codes, and end any that are left.
void AdoptDetachedCompanions();

// Waits for the next adopted companion to end; its exit code, or none after `limitMs`.
std::optional<int> WaitForCompanion(int limitMs);

// Ends every child still running.
void KillCompanions();
