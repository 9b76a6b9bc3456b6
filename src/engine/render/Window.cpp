#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/render/GlApi.h"

namespace sky {

namespace {
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
void* glProc(const char* name) { return SDL_GL_GetProcAddress(name); }
}  // namespace

Window::~Window() { close(); }

bool Window::displayAvailable() {
    // SDL would otherwise fall back to its off-screen driver and "succeed"
    // on a machine with no screen at all.
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY") || envSet("SDL_VIDEODRIVER");
}

bool Window::open(const WindowOptions& options, std::string& error) {
    close();
    if (!displayAvailable()) {
        error = "no display";
        return false;
    }
    // Mesa's software rasteriser (llvmpipe, as under Xvfb) otherwise starts a
    // thread per core. Its threads cost CPU of their own (a frame of the
    // showcase at 1024 x 768: 11.5 CPU-ms drawn in the game's thread, 14 with
    // one helper, 20 with two), so windows up to about 1280 x 1024 draw in the
    // game's thread, which still keeps 60 frames a second; larger ones take
    // helpers for the time. GPU drivers ignore the setting; a value set by the
    // user wins.
    const bool large = options.fullscreen || static_cast<long>(options.width) * options.height > 1330000;
    setenv("LP_NUM_THREADS", large ? "3" : "0", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    ownsVideo_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && !envSet("SDL_VIDEODRIVER") && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        error = "no display";
        close();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene draws straight into this depth buffer. llvmpipe lays the
    // heads-up display over a framebuffer without one more cheaply, but a
    // depth-less window needs the scene drawn elsewhere and copied in, and
    // the copy costs more: in the take-off frame the laying over fell by
    // about 1.5 M instructions and the frame as a whole rose by 13 M.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // projected shadows darken each pixel once
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = std::max(64, options.width), h = std::max(64, options.height);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    const char* missing = nullptr;
    if (!gl::load(&glProc, missing)) {
        error = std::string("OpenGL entry point missing: ") + missing;
        close();
        return false;
    }
    auto str = [](GLenum e) {
        const GLubyte* s = gl::GetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    rendererInfo_ = str(GL_RENDERER) + " | " + str(GL_VERSION);
    const std::string renderer = str(GL_RENDERER);
    software_ = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                renderer.find("SwiftShader") != std::string::npos || renderer.find("Software Rasterizer") != std::string::npos;
    fullscreen_ = options.fullscreen;
    setVsync(options.vsync);
    refreshSize();
    return true;
}

void Window::close() {
    if (neverSleep_) setNeverSleep(false);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::refreshSize() {
    if (window_) SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

void Window::setFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("full screen is not available: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
    refreshSize();
}

void Window::setVsync(bool on) {
    vsync_ = on;
    if (!context_) return;
    // Adaptive sync first (tears instead of stalling when a frame is late).
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) Log::notice("vertical sync is not available here");
}

void Window::setNeverSleep(bool on) {
    neverSleep_ = on;
    if (!ownsVideo_) return;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace sky
