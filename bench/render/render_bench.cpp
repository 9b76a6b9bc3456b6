// What drawing costs on a machine without a GPU (Mesa llvmpipe under Xvfb).
//
//   BM_ShowcaseFrame/W/H/Q/M one frame of the showcase scene at quality level Q (M 1: shadows
//                          from a map): the engine's frame with its draw step, finished on
//                          the "GPU" and swapped. cpu_ms is the whole process's CPU time
//                          per frame, the rasteriser's threads included; allocs per frame too.
//   BM_GameplayFrame/W/H   one frame of the gameplay scene as the take-off script flies
//                          level 1 (START, SKIP, the throttle lever up), heads-up display
//                          up, from the take-off roll on; counters as the showcase's, and
//                          hud_cpu_ms: the heads-up display alone drawn over a frame,
//                          hud_layered_ms: the same kept in the canvas layer (only laid
//                          over), canvas_layered: the share of frames that used the layer,
//                          canvas_redrawn_px: pixels per frame drawn again into it,
//                          canvas_cover_px: pixels per frame it is laid over
//   BM_CanvasLayout200     laying out 200 screen elements (100 panels, 100 texts)
//   BM_CanvasDraw200       the same, drawn and finished
//   BM_Launch              `skyferry` from exec to its first frame (first_frame_ms
//                          as the game logs it, wall_ms to exit) and the peak
//                          resident memory of a 3 s showcase run
//
// With no DISPLAY it starts its own Xvfb. For the two-core numbers:
//   taskset -c 0,1 env LP_NUM_THREADS=2 build/release/bench/render/bench_render
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <thread>

#include "AllocationCounter.h"
#include "core/MyGamePrefs.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "VirtualDisplay.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/GlApi.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <SDL.h>

extern char** environ;

namespace sky {
namespace {

namespace fs = std::filesystem;

double processCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A display of our own when none is set, stopped at exit.
void ensureDisplay() {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) return;
    static test::VirtualDisplay display;
    std::string why;
    if (display.start("/usr/bin/Xvfb", why)) setenv("DISPLAY", display.display().c_str(), 1);
    else std::cerr << "no virtual display: " << why << "\n";
}

// One window for the whole program (SDL does not always come back on X11
// after its video system was shut down), resized for each case; a fresh
// engine and renderer per case.
Window& sharedWindow(benchmark::State& state, int w, int h) {
    static Window window;
    static bool tried = false;
    if (!tried) {
        tried = true;
        WindowOptions o;
        o.width = w;
        o.height = h;
        o.vsync = false;
        std::string error;
        if (!window.open(o, error)) std::cerr << "no window: " << error << "\n";
        else
            std::cout << "GL renderer: " << window.rendererInfo() << " (LP_NUM_THREADS="
                      << (std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "default") << ", "
                      << std::thread::hardware_concurrency() << " cores visible)\n";
    }
    if (window.isOpen() && (window.width() != w || window.height() != h)) {
        SDL_SetWindowSize(window.sdlWindow(), w, h);
        for (int i = 0; i < 50 && (window.width() != w || window.height() != h); ++i) {
            SDL_PumpEvents();
            window.refreshSize();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (!window.isOpen()) state.SkipWithError("no window");
    return window;
}

struct Game {
    Window* window = nullptr;
    std::unique_ptr<Engine> engine;
    RenderSystem* render = nullptr;

    bool open(int w, int h, benchmark::State& state) {
        window = &sharedWindow(state, w, h);
        if (!window->isOpen()) return false;
        Screen::setSize(window->width(), window->height());
        engine = std::make_unique<Engine>(EngineOptions{std::string(SKY_SOURCE_DIR) + "/content", 1});
        auto r = std::make_unique<RenderSystem>(*window, std::string(SKY_SOURCE_DIR) + "/content");
        std::string error;
        if (!r->init(error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        render = r.get();
        engine->addSystem(std::move(r));
        return true;
    }
    void frame() {
        engine->runFrame(1.0f / 60.0f);
        gl::Finish();
        window->swap();
    }
};

void BM_ShowcaseFrame(benchmark::State& state) {
    Log::setMinLevel(LogLevel::Warning);
    Game g;
    if (!g.open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state)) return;
    SceneManager::get().setContentDir(std::string(SKY_SOURCE_DIR) + "/content");
    if (!g.engine->loadFirstScene("Showcase")) {
        state.SkipWithError("the showcase does not load");
        return;
    }
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(2)));
    if (state.range(3)) g.render->scene().setShadowMethod(SceneRenderer::ShadowMethod::Map);
    for (int i = 0; i < 30; ++i) g.frame();  // batches built, shaders compiled
    const double cpu0 = processCpuMs();
    const long long alloc0 = bench::allocations();
    for (auto _ : state) g.frame();
    // Read before the counters: each new counter is an allocation of its own.
    const long long allocs = bench::allocations() - alloc0;
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / frames;
    state.counters["allocs"] = static_cast<double>(allocs) / frames;
    state.counters["draw_calls"] = g.render->stats().drawCalls;
    state.counters["triangles"] = g.render->stats().triangles;
}
// Width, height, quality level (2 high: the default, 1 medium, 0 low without
// shadows), and 1 to draw shadows from a map even on a software rasteriser
// (which otherwise flattens the casters onto the ground).
BENCHMARK(BM_ShowcaseFrame)
    ->Args({1024, 768, 2, 0})
    ->Args({1280, 720, 2, 0})
    ->Args({1024, 768, 1, 0})
    ->Args({1024, 768, 0, 0})
    ->Args({1024, 768, 2, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

GameObject* findObject(const char* path) {
    Scene* s = SceneManager::get().activeScene();
    return s ? s->findByPath(path) : nullptr;
}

void BM_GameplayFrame(benchmark::State& state) {
    Log::setMinLevel(LogLevel::Warning);
    const fs::path prefs = fs::temp_directory_path() / ("skyferry-bench-gameplay-" + std::to_string(getpid()) + ".db");
    fs::remove(prefs);
    PlayerPrefs::open(prefs.string());
    PlayerPrefs::SetInt(MyGamePrefs::Training, 5);
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 1);
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Theme, 1);
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Flight, 1);
    struct Cleanup {
        fs::path file;
        ~Cleanup() {
            PlayerPrefs::close();
            fs::remove(file);
        }
    } cleanup{prefs};
    Game g;
    if (!g.open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state)) return;
    SceneManager::get().setContentDir(std::string(SKY_SOURCE_DIR) + "/content");
    if (!g.engine->loadFirstScene("GameplayEurope")) {
        state.SkipWithError("the gameplay scene does not load");
        return;
    }
    // As the take-off script: START, SKIP once it shows, the lever to the top.
    auto press = [&](const char* path) {
        GameObject* o = findObject(path);
        Button* b = o && o->activeInHierarchy() ? o->GetComponent<Button>() : nullptr;
        return b && b->Press();
    };
    g.frame();
    bool started = press("Canvas/Btn_Start");
    for (int i = 0; started && i < 120 && !press("Canvas/Skip_btn"); ++i) g.frame();
    for (int i = 0; i < 30; ++i) g.frame();
    GameObject* lever = findObject("Canvas/Cockpit/ThrottleLever");
    Scrollbar* throttle = lever ? lever->GetComponent<Scrollbar>() : nullptr;
    if (!started || !throttle || !throttle->Drag(1)) {
        state.SkipWithError("the take-off did not start");
        return;
    }
    // Rolling, batches built, shaders compiled; the runway lights the level
    // placed at its start back in their batch (a second of stillness), the
    // heads-up digits in the glyph atlas: what follows is steady.
    for (int i = 0; i < 150; ++i) g.frame();
    CanvasRenderer& canvas = g.render->canvas();
    const double cpu0 = processCpuMs();
    const long long alloc0 = bench::allocations();
    long long layered = 0, redrawn = 0, covered = 0;
    for (auto _ : state) {
        g.frame();
        layered += canvas.layered();
        redrawn += canvas.redrawnPixels();
        covered += canvas.coverPixels();
    }
    // Read before the counters: each new counter is an allocation of its own.
    const long long allocs = bench::allocations() - alloc0;
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / frames;
    state.counters["allocs"] = static_cast<double>(allocs) / frames;
    state.counters["draw_calls"] = g.render->stats().drawCalls;
    state.counters["triangles"] = g.render->stats().triangles;
    state.counters["canvas_elements"] = canvas.elementsDrawn();
    state.counters["canvas_draws"] = canvas.drawCalls();
    state.counters["canvas_layered"] = static_cast<double>(layered) / frames;
    state.counters["canvas_redrawn_px"] = static_cast<double>(redrawn) / frames;
    state.counters["canvas_cover_px"] = static_cast<double>(covered) / frames;
    // The heads-up display alone, drawn over the last frame 50 times:
    // straight onto the screen, then through the layer (nothing changed, so
    // only the laying over).
    auto hudMs = [&](bool layer) {
        canvas.setLayerAllowed(layer);
        for (int i = 0; i < 5; ++i) canvas.draw(g.window->width(), g.window->height());
        gl::Finish();
        const double hud0 = processCpuMs();
        for (int i = 0; i < 50; ++i) {
            canvas.draw(g.window->width(), g.window->height());
            gl::Finish();
        }
        return (processCpuMs() - hud0) / 50;
    };
    state.counters["hud_cpu_ms"] = hudMs(false);
    state.counters["hud_layered_ms"] = hudMs(true);
    const SceneStats& scene = g.render->scene().stats();
    state.counters["batches"] = scene.batches;
    state.counters["lone_meshes"] = scene.loneMeshes;
    state.counters["shadow_casters"] = scene.shadowCasters;
}
BENCHMARK(BM_GameplayFrame)
    ->Args({1024, 768})
    ->Args({1280, 720})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// 100 panels (solid and rounded, some half filled) each holding a text.
void buildPanels(Scene& s) {
    GameObject* root = s.createObject("Canvas");
    root->AddComponent<Canvas>();
    for (int i = 0; i < 100; ++i) {
        GameObject* panel = s.createObject("Panel" + std::to_string(i), root->transform());
        auto* r = panel->AddComponent<UiRect>();
        r->size = {110, 60};
        panel->transform()->setLocalPosition({-580.0f + (i % 10) * 125.0f, -300.0f + (i / 10) * 66.0f, 0});
        auto* img = panel->AddComponent<Image>();
        img->kind = i % 2 ? Image::Kind::Rounded : Image::Kind::Solid;
        img->cornerRadius = 12;
        img->color = Color(0.1f + 0.008f * i, 0.3f, 0.5f, 0.9f);
        if (i % 5 == 0) {
            img->fillMethod = Image::FillMethod::Radial360;
            img->setFillAmount(0.6f);
        }
        GameObject* label = s.createObject("Label", panel->transform());
        auto* lr = label->AddComponent<UiRect>();
        lr->anchorMin = {0, 0};
        lr->anchorMax = {1, 1};
        lr->size = {0, 0};
        auto* t = label->AddComponent<Text>();
        t->text = "Level " + std::to_string(i + 1);
        t->fontSize = 18;
        t->alignment = TextAnchor::MiddleCenter;
    }
}

void canvasBench(benchmark::State& state, bool draw) {
    Log::setMinLevel(LogLevel::Warning);
    Game g;
    if (!g.open(1280, 720, state)) return;
    SceneManager::get().registerBuilder("Panels", [](Scene& s, std::string&) {
        buildPanels(s);
        return true;
    });
    if (!g.engine->loadFirstScene("Panels")) return;
    // Both frames' streams grown, the layer built, its shaders compiled.
    for (int i = 0; i < 5; ++i) g.frame();
    CanvasRenderer& c = g.render->canvas();
    const long long alloc0 = bench::allocations();
    for (auto _ : state) {
        if (draw) {
            c.draw(1280, 720);
            gl::Finish();
        } else {
            c.build();
        }
        benchmark::DoNotOptimize(c.vertices().data());
    }
    const long long allocs = bench::allocations() - alloc0;
    state.counters["elements"] = c.elementsDrawn();
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    if (draw) state.counters["draw_calls"] = c.drawCalls();
}
void BM_CanvasLayout200(benchmark::State& state) { canvasBench(state, false); }
void BM_CanvasDraw200(benchmark::State& state) { canvasBench(state, true); }
BENCHMARK(BM_CanvasLayout200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanvasDraw200)->UseRealTime()->Unit(benchmark::kMicrosecond);

struct Child {
    int status = -1;
    double wallMs = 0;
    long maxRssKb = 0;
    std::string output;
};

Child runGame(std::vector<std::string> args) {
    std::vector<std::string> cmd = {SKY_GAME_EXE};
    cmd.insert(cmd.end(), args.begin(), args.end());
    const fs::path out = fs::temp_directory_path() / ("skyferry-bench-" + std::to_string(getpid()) + ".log");
    auto spawn = [&](const std::vector<std::string>& c) {
        std::vector<std::string> a = c;
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        Child ch;
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid;
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
            int st = 0;
            rusage ru{};
            wait4(pid, &st, 0, &ru);
            ch.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            ch.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            ch.maxRssKb = ru.ru_maxrss;
        }
        posix_spawn_file_actions_destroy(&fa);
        std::ifstream in(out);
        ch.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return ch;
    };
    Child c = spawn(cmd);
    fs::remove(out);
    return c;
}

void BM_Launch(benchmark::State& state) {
    const std::string prefs = (fs::temp_directory_path() / ("skyferry-bench-" + std::to_string(getpid()) + ".db")).string();
    const std::string shot = (fs::temp_directory_path() / ("skyferry-bench-" + std::to_string(getpid()) + ".png")).string();
    double firstFrame = 0, wall = 0;
    int n = 0;
    for (auto _ : state) {
        const Child c = runGame({"--scene", "Showcase", "--screenshot", shot, "--at", "0", "--prefs", prefs});
        std::smatch m;
        if (c.status != 0 || !std::regex_search(c.output, m, std::regex("first frame after ([0-9]+) ms"))) {
            state.SkipWithError(("the game did not draw: " + c.output).c_str());
            return;
        }
        firstFrame += std::stod(m[1]);
        wall += c.wallMs;
        ++n;
    }
    const Child longer = runGame({"--scene", "Showcase", "--seconds", "3", "--prefs", prefs});
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["wall_ms"] = wall / n;
    state.counters["peak_rss_mb"] = longer.maxRssKb / 1024.0;
    fs::remove(prefs);
    fs::remove(shot);
}
BENCHMARK(BM_Launch)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

int main(int argc, char** argv) {
    sky::ensureDisplay();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
