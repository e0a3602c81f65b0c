#pragma once

// SIGINT and SIGTERM ask the running copy to stop; it stops between tracks, cleans up and
// exits with ExitCode::Cancelled. The handler only sets a flag, which is all that is safe
// to do inside a signal handler.
void InstallCancelHandlers();
bool CancelRequested();
