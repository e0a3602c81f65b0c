#pragma once

// Descriptors 0, 1 and 2 are the standard streams only while they are open: a process started
// with one of them closed gives its number to the next file it opens, and whatever it writes
// to that stream then goes into the file. Both functions put /dev/null where a standard
// stream is missing. They make raw system calls only, so they may run between fork and exec.

// For this process, first thing in main: opens /dev/null on each of 0, 1 and 2 that is closed.
void OpenClosedStandardStreams();

// For a program about to be exec'd: also replaces a descriptor 0, 1 or 2 marked close-on-exec.
// That is a private file of this process that took a free number, not a standard stream; the
// exec would close it and leave the program the same gap.
void PrepareStandardStreamsForExec();
