#pragma once

// The program's one cancel flag. SIGINT and SIGTERM set it, as does the progress window's
// Cancel; the copy then stops between tracks, cleans up and exits with ExitCode::Cancelled.
// The handlers only set the flag, which is all that is safe to do inside a signal handler.
void InstallCancelHandlers();
bool CancelRequested();
void RequestCancel();
