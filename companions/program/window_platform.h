#pragma once

#include <string>
#include <vector>

// The Qt platforms a progress window may try, in order, decided before Qt is asked for one:
// Qt ends the program when none of the platforms it is given works, and some (eglfs) end it
// even when a fallback is named. So only platforms that show a window on a desktop and have
// one to talk to (xcb with DISPLAY set, wayland with WAYLAND_DISPLAY) or that need none
// (offscreen and minimal, for scripts and tests) are kept. `qtPlatform` is the value of
// QT_QPA_PLATFORM, a list separated by ';' as Qt reads it, each entry perhaps with options
// after ':'; without it the desktop's own display decides. Empty: the run goes to the console.
std::vector<std::string> WindowPlatforms(const char* qtPlatform, const char* display,
                                         const char* waylandDisplay);

// The same for this process's environment.
std::vector<std::string> WindowPlatforms();
