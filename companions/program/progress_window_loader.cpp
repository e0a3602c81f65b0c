#include "progress_window_loader.h"

#include "shown_outside_text.h"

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
        // The loader's words name the module's path, which is wherever the program was put.
        std::fprintf(stderr, "Окно хода работы недоступно (%s); вывод идёт в консоль.\n",
                     ShownOutsideText(dlerror()).c_str());
        return nullptr;
    }
    return reinterpret_cast<WindowEntry*>(dlsym(handle, kWindowModuleEntry));
}
