#pragma once

#include <string>

// What the programs themselves say on the console, besides the copy's texts.

// A failure as the error stream shows it.
std::string FailureText(const std::string& message);
// Why the progress window is not shown and the console is used instead: QT_QPA_PLATFORM asks
// for a platform (`asked`) that can't show a window here, or the window module didn't load
// (`loaderError`, the loader's words: they name the module's path, which is wherever the
// program was put, so they are shown as text from outside).
std::string WindowPlatformUnusable(const char* asked);
std::string WindowModuleNotLoaded(const char* loaderError);
