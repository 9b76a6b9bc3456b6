#pragma once
// Playing in a window. The renderer, the sound device and the desktop
// controls live in a module of their own (libskyferry_window.so, next to the
// executable), which runWindow opens only now: headless runs never load
// SDL, OpenGL, OpenAL or FreeType, and need none of them installed.
#include "CommandLine.h"

namespace sky {

// Without a display: one line pointing at --headless and xvfb-run, status 2.
// Otherwise the game's exit status.
int runWindow(const CommandLine& cl);

}  // namespace sky

// The window module's entry point (WindowGame.cpp).
extern "C" int skyferry_window_main(const sky::CommandLine& cl);
