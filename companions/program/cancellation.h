#pragma once

// The program's one cancel flag. SIGINT, SIGTERM, SIGHUP (the terminal went away) and SIGQUIT
// set it, as does the progress window's Cancel; the copy then stops between tracks, cleans up
// and exits with ExitCode::Cancelled. The handlers only set the flag, which is all that is safe
// to do inside a signal handler. SIGPIPE is ignored: a console that goes away (a pipe into
// `head`, say) is no reason to stop copying, and writes to it then fail quietly. So is SIGXFSZ:
// a write past the file-size limit fails, and the file it was for says so.
void InstallCancelHandlers();
bool CancelRequested();
void RequestCancel();
