/*
 * Loads the window module at run time and passes it the parsed options. runWindow first looks for
 * a sign of a display, then takes the module's path from SKYFERRY_WINDOW_MODULE or from the
 * executable's own folder, and calls the entry point it finds. Each failure prints one line and
 * gives status 2.
 */
#include "WindowRun.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>

namespace sky {

namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

std::string moduleBeside(const char* file) {
    char buf[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for the zero added below.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // A bare file name makes dlopen search the system's library paths instead.
    if (n <= 0) return file;
    buf[n] = 0;
    std::string dir(buf);
    const auto slash = dir.rfind('/');
    return (slash == std::string::npos ? std::string(".") : dir.substr(0, slash)) + "/" + file;
}

}  // namespace

int runWindow(const CommandLine& cl) {
    // SDL_VIDEODRIVER alone is enough, since it can select a driver that needs no display server.
    if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY") && !envSet("SDL_VIDEODRIVER")) {
        std::cerr << "skyferry: no display to open a window on; run with --headless, or under a virtual display: "
                     "xvfb-run -a skyferry ...\n";
        return 2;
    }
    const char* over = std::getenv("SKYFERRY_WINDOW_MODULE");
    const std::string path = over && *over ? over : moduleBeside("libskyferry_window.so");
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        std::cerr << "skyferry: this build cannot open a window (" << (why ? why : path) << "); run with --headless\n";
        return 2;
    }
    using Entry = int (*)(const CommandLine&);
    auto entry = reinterpret_cast<Entry>(dlsym(module, "skyferry_window_main"));
    if (!entry) {
        std::cerr << "skyferry: " << path << " is not the game's window module; run with --headless\n";
        return 2;
    }
    // The module stays loaded until the process ends: its code may still run from static destructors.
    return entry(cl);
}

}  // namespace sky
