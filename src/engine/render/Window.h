#pragma once
// The game's one desktop window with its OpenGL 3.3 core context (SDL2).
// Opening it is the only place that touches the display; everything else
// draws into whatever context is current.
#include <string>

struct SDL_Window;

namespace sky {

struct WindowOptions {
    std::string title = "Skyferry";
    int width = 1280;  // pixels, at least 64
    int height = 720;
    bool fullscreen = false;  // desktop-sized borderless full screen
    bool vsync = true;
    bool resizable = true;
    bool visible = true;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when a display can be reached (X11 or Wayland, or SDL's video
    // driver picked on purpose with SDL_VIDEODRIVER). Never opens anything.
    static bool displayAvailable();

    // Opens the window and makes its context current. False with a one-line
    // `error` when there is no display or no OpenGL 3.3.
    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    void swap();
    // Size of the drawable area in pixels (what glViewport wants).
    int width() const { return width_; }
    int height() const { return height_; }
    // Call after a resize event.
    void refreshSize();

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    bool vsync() const { return vsync_; }
    void setVsync(bool on);
    // Keeps the screen saver and display sleep away while on.
    void setNeverSleep(bool on);
    bool neverSleep() const { return neverSleep_; }

    // "llvmpipe (LLVM 15.0.6, 256 bits) | 4.5 (Core Profile) Mesa 22.3.6"
    const std::string& rendererInfo() const { return rendererInfo_; }
    // Drawn by the CPU (Mesa's llvmpipe or softpipe, SwiftShader): every pixel is dear.
    bool softwareRenderer() const { return software_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    bool vsync_ = true;
    bool neverSleep_ = false;
    bool software_ = false;
    std::string rendererInfo_;
};

}  // namespace sky
