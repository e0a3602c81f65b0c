/*
 * Starts the pull program, with RunInProgressWindow as its window runner.
 */
#include "companion_main.h"
#include "progress_session.h"

int main(int argc, char** argv) {
    return RunCompanion(CompanionProgram::Pull, argc, argv, RunInProgressWindow);
}
