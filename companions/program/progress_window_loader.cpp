/*
 * Finds the window module beside the running executable through /proc/self/exe, opens it with
 * dlopen and returns its entry symbol; a failed open prints the loader's reason on stderr.
 */
#include "progress_window_loader.h"

#include "console_messages.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>

WindowEntry* LoadProgressWindow() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return nullptr;
    const auto module = program.parent_path() / KS_PROGRESS_WINDOW_MODULE;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "%s\n", WindowModuleNotLoaded(dlerror()).c_str());
        return nullptr;
    }
    return reinterpret_cast<WindowEntry*>(dlsym(handle, kWindowModuleEntry));
}
