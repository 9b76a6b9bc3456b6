// The game in a window: built into libskyferry_window.so with the renderer,
// the sound device and the desktop controls, and entered from runWindow.
//
// One loop turn: window and device events into the input feed, the desktop
// controls' per-frame work (tilt easing, throttle lever), one engine frame
// (whose draw step renders), a screenshot if one is due, then the swap.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "GameLaunch.h"
#include "WindowRun.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio_openal/OpenAlBackend.h"
#include "engine/audio_openal/SynthClipLoader.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/DesktopControls.h"
#include "engine/render/DesktopSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptRunner.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/time/Time.h"

namespace sky {
namespace {

// $XDG_PICTURES_DIR, else ~/Pictures, else the working folder.
std::string picturesDir() {
    namespace fs = std::filesystem;
    // With an error code the filesystem calls report trouble as false instead of throwing, so an
    // unusable folder just leads to the next choice.
    std::error_code ec;
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p && fs::is_directory(p, ec)) return p;
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::string dir = std::string(home) + "/Pictures";
        // create_directories covers a home without the folder: ~/Pictures is made on demand,
        // whereas a missing $XDG_PICTURES_DIR is passed over.
        if (fs::is_directory(dir, ec) || fs::create_directories(dir, ec)) return dir;
    }
    return ".";
}

std::string screenshotName() {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    // Local time as eight date digits, a hyphen and six time digits: 15 characters plus the
    // terminator, well within the buffer. Names in this form sort by time.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return picturesDir() + "/skyferry-" + stamp + ".png";
}

// Runs the windowed game from launch checks to shutdown. Problems with the options, the content or
// the window give status 2 and a renderer that cannot start gives 1. After that the engine's own
// status counts, or 1 if the requested screenshot or the dump could not be written.
int play(const CommandLine& cl) {
    // Read before anything else, so the first-frame time logged later includes loading and opening
    // the window.
    const auto launched = std::chrono::steady_clock::now();
    LaunchPlan plan;
    std::string error;
    if (!prepareLaunch(cl, plan, error)) {
        std::cerr << "skyferry: " << error << "\n";
        return 2;
    }
    const std::string& content = plan.contentDir;
    const std::string& first = plan.firstScene;
    // This flag changes the whole run: a plain window without vsync or sound, controls that do not
    // follow focus, and frames of fixed length.
    const bool screenshotRun = !cl.screenshotPath.empty();
    if (cl.screenshotAt && !screenshotRun) {
        std::cerr << "skyferry: --at needs --screenshot PATH\n";
        return 2;
    }

    std::vector<std::string> warnings;
    DesktopSettings settings = DesktopSettings::load(DesktopSettings::defaultPath(), warnings);
    for (const auto& w : warnings) Log::warning(w);

    Window window;
    WindowOptions wo;
    wo.width = settings.width;
    wo.height = settings.height;
    wo.fullscreen = !screenshotRun && (settings.fullscreen || QualitySettings::fullScreen());
    // A scripted screenshot runs as fast as it can, not at the display's pace.
    wo.vsync = settings.vsync && !screenshotRun;
    if (!window.open(wo, error)) {
        // Compares the exact text that Window::open reports; if that wording changes, the specific
        // hint below is no longer chosen.
        if (error == "no display")
            std::cerr << "skyferry: no display to open a window on; run with --headless, or under a virtual display: "
                         "xvfb-run -a skyferry ...\n";
        else
            std::cerr << "skyferry: " << error << "; run with --headless, or under xvfb-run -a\n";
        return 2;
    }
    // Uses the size the window really has, which may differ from the requested one, and sets it
    // before the engine is built.
    Screen::setSize(window.width(), window.height());
    Log::notice("renderer: " + window.rendererInfo());

    // Sound: the device if there is one (clips with their samples), else silence.
    std::unique_ptr<OpenAlBackend> device;
    // The variable only has to exist; even an empty value turns the sound off.
    if (!screenshotRun && !std::getenv("SKYFERRY_NO_SOUND")) {
        std::string why;
        // No device is not an error: the pointer stays null, why is logged and the engine later
        // gets no backend.
        device = OpenAlBackend::open(why);
        if (device) {
            SynthClipLoader::registerClips(true);
            Log::notice("sound: " + device->deviceName());
        } else {
            Log::notice("sound: " + why + "; playing silently");
        }
    }

    // Open before the engine exists, and on the normal path closed only after it is gone, so code
    // that runs during its destruction still finds the preferences.
    PlayerPrefs::open(cl.prefsPath);
    // Has to precede addRunSystems, which loads the script that may use the action.
    registerPrefsScriptAction();
    int status = 0;
    {
        Engine engine(EngineOptions{content, cl.seed});
        auto renderer = std::make_unique<RenderSystem>(window, content);
        if (!renderer->init(error)) {
            std::cerr << "skyferry: the renderer cannot start: " << error << "\n";
            // An early return skips the close at the end of the function, so each one after the
            // open has to do it itself.
            PlayerPrefs::close();
            return 1;
        }
        // Kept for the captures below. Moving the unique_ptr hands over ownership but leaves the
        // object where it is, so this pointer is good as long as the engine keeps the system.
        RenderSystem* render = renderer.get();
        // Auto leaves the renderer's own choice of shadow method in place.
        if (settings.shadows != DesktopSettings::Shadows::Auto)
            render->scene().setShadowMethod(settings.shadows == DesktopSettings::Shadows::Projected
                                                ? SceneRenderer::ShadowMethod::Projected
                                                : SceneRenderer::ShadowMethod::Map);
        engine.addSystem(std::move(renderer));
        if (device)
            if (AudioSystem* audio = engine.system<AudioSystem>()) audio->setBackend(std::move(device));
        if (!addRunSystems(engine, cl, error)) {
            std::cerr << "skyferry: " << error << "\n";
            PlayerPrefs::close();
            return 2;
        }
        DesktopControls controls(window, settings);
        controls.setFollowFocus(!screenshotRun);
        // The last value on which the setting and the window agreed. Comparing both against it
        // shows which side has changed.
        bool fullscreenSetting = QualitySettings::fullScreen();
        bool firstFrame = true;
        // If the first scene cannot be loaded the loop is skipped, but the dump and the engine's
        // exit status are still handled below.
        if (engine.loadFirstScene(first)) {
            // Starts after the scene has loaded, so loading time does not go into the first
            // frame's dt.
            auto last = std::chrono::steady_clock::now();
            // A negative value means no time limit.
            const double until = cl.seconds.value_or(-1.0);
            while (!controls.quitRequested()) {
                SDL_Event e;
                while (SDL_PollEvent(&e)) controls.handle(e);
                if (controls.quitRequested()) {
                    Application::Quit();  // the exit page's way out, so quit-time writes happen
                    break;
                }
                const auto now = std::chrono::steady_clock::now();
                float dt = cl.frameDt;
                // Real time is capped at a tenth of a second: after a two-second stall the game
                // moves on by 0.1 s instead of leaping ahead. A screenshot run keeps the fixed
                // frameDt, so its steps do not depend on the machine's speed.
                if (!screenshotRun) dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
                last = now;
                controls.update(dt);
                if (!engine.runFrame(dt)) break;
                if (firstFrame) {
                    firstFrame = false;
                    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
                    Log::notice("first frame after " + std::to_string(static_cast<int>(ms)) + " ms");
                }
                // The game's full-screen and never-sleep settings; F11 writes back into the setting.
                if (QualitySettings::fullScreen() != fullscreenSetting) {
                    fullscreenSetting = QualitySettings::fullScreen();
                    window.setFullscreen(fullscreenSetting);
                } else if (window.fullscreen() != fullscreenSetting) {
                    fullscreenSetting = window.fullscreen();
                    QualitySettings::setFullScreen(fullscreenSetting);
                }
                if (QualitySettings::neverSleep() != window.neverSleep()) window.setNeverSleep(QualitySettings::neverSleep());
                // Both kinds of capture come before window.swap, because a back buffer's contents
                // are undefined once it has been swapped. A failure here is only a warning and
                // play goes on.
                if (controls.takeScreenshotRequest()) {
                    const std::string path = screenshotName();
                    if (render->captureToPng(path, error)) Log::notice("screenshot: " + path);
                    else Log::warning("screenshot failed: " + error);
                }
                // The small allowance covers rounding in the summed frame times: sixty steps of
                // 1/60 may end just short of 1, which would otherwise cost one more frame. Without
                // --at the first frame is taken.
                if (screenshotRun && Time::unscaledTime() + 1e-6 >= cl.screenshotAt.value_or(0.0)) {
                    if (!render->captureToPng(cl.screenshotPath, error)) {
                        std::cerr << "skyferry: " << error << "\n";
                        status = 1;
                    }
                    break;
                }
                window.swap();
                // Checked at the end of the turn, so even --seconds 0 shows one frame.
                if (until >= 0 && Time::unscaledTime() + 1e-6 >= until) break;
            }
        }
        // Must stay inside the engine's scope, since the dump describes its live objects.
        if (!writeRunDump(cl, error)) {
            std::cerr << "skyferry: " << error << "\n";
            if (status == 0) status = 1;
        }
        // A failure reported by the engine replaces the 1 from a failed screenshot or dump.
        if (engine.exitStatus() != 0) status = engine.exitStatus();
    }
    PlayerPrefs::close();
    Log::setFile("");
    return status;
}

}  // namespace
}  // namespace sky

// C linkage keeps the symbol name plain, so that runWindow can find it with dlsym. Its parameter
// and return type must match the Entry type there, because no compiler checks the two against each
// other.
extern "C" int skyferry_window_main(const sky::CommandLine& cl) { return sky::play(cl); }
