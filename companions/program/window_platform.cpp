/*
 * Picks the QT_QPA_PLATFORM entries worth handing to Qt. The list is split on ';', and each
 * entry's name before ':' is checked against the display variables. Entries that pass are kept
 * whole, in their order.
 */
#include "window_platform.h"

#include <cstdlib>
#include <string_view>

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

std::vector<std::string> Entries(std::string_view list) {
    std::vector<std::string> entries;
    while (!list.empty()) {
        const auto end = list.find(';');
        // An empty entry, as in "xcb;;offscreen" or after a leading ';', is skipped; after a
        // trailing ';' the view is left empty and the loop ends.
        if (end != 0) {
            entries.emplace_back(list.substr(0, end));
        }
        if (end == std::string_view::npos) {
            break;
        }
        list.remove_prefix(end + 1);
    }
    return entries;
}

bool Usable(std::string_view name, const char* display, const char* waylandDisplay) {
    if (name == "offscreen" || name == "minimal") {
        return true;
    }
    if (name == "xcb") {
        return IsSet(display);
    }
    // starts_with takes in plain "wayland" as well as any name that begins with it, such as
    // "wayland-egl".
    if (name.starts_with("wayland")) {
        return IsSet(waylandDisplay);
    }
    return false; // eglfs, linuxfb, vnc and the rest: no window this desktop shows, or a typo
}

} // namespace

std::vector<std::string> WindowPlatforms(const char* qtPlatform, const char* display,
                                         const char* waylandDisplay) {
    // With QT_QPA_PLATFORM unset or empty, xcb is tried first, then wayland, each kept only if its
    // display variable is set.
    const std::vector<std::string> asked =
        IsSet(qtPlatform) ? Entries(qtPlatform) : std::vector<std::string>{"xcb", "wayland"};
    std::vector<std::string> usable;
    for (const std::string& entry : asked) {
        // For "xcb:display=:1" the name checked is "xcb", but the whole entry, options included,
        // is what is kept.
        const std::string_view name = std::string_view(entry).substr(0, entry.find(':'));
        if (Usable(name, display, waylandDisplay)) {
            usable.push_back(entry);
        }
    }
    return usable;
}

std::vector<std::string> WindowPlatforms() {
    return WindowPlatforms(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                           std::getenv("WAYLAND_DISPLAY"));
}
