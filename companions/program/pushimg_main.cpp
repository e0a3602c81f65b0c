/*
 * Starts the companion in its writing mode with every argument passed on.
 */
#include "companion_main.h"

int main(int argc, char** argv) { return RunCompanion(ToolKind::Write, argc, argv); }
