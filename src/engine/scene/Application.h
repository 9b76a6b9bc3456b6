#pragma once
// Quitting the game. Every way out (the exit page, the window's close
// button, Ctrl+Q) comes through Quit, so every live component gets its
// OnApplicationQuit before the loop ends and what it stores is kept.
namespace sky {

class Application {
public:
    // Runs OnApplicationQuit on every live component once, then asks the
    // running engine to stop after this frame (exit status 0). A second call
    // does nothing.
    static void Quit();
    static bool isQuitting();
    // Engine use: a new engine has not quit.
    static void reset();
};

}  // namespace sky
