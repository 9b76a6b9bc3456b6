#include "engine/scene/Engine.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace sky {
namespace {
Engine* g_current = nullptr;
std::vector<Engine::SystemFactory>& factories() {
    static std::vector<Engine::SystemFactory> f;
    return f;
}
std::mt19937& rng() {
    static std::mt19937 g(1);
    return g;
}
}  // namespace

bool Engine::registerSystemFactory(SystemFactory factory) {
    factories().push_back(std::move(factory));
    return true;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    g_current = this;
    Application::reset();
    Time::reset();
    DelayedCalls::clear();
    Routines::clear();
    Random::seed(options_.seed);
    SceneManager::get().setContentDir(options_.contentDir);
    for (auto& f : factories()) systems_.push_back(f());
    sortSystems();
    static bool hooked = false;  // the scene manager outlives engines; hook it once
    if (!hooked) {
        hooked = true;
        SceneManager::get().onSceneLoaded([](Scene& s) {
            if (Engine* e = Engine::current())
                for (auto& sys : e->systems_) sys->sceneLoaded(s);
        });
    }
}

Engine::~Engine() {
    SceneManager::get().unloadAll();
    DelayedCalls::clear();
    Routines::clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

void Engine::addSystem(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
    sortSystems();
}

void Engine::sortSystems() {
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void Engine::quit(int status) {
    quit_ = true;
    exitStatus_ = status;
}

void Engine::fail(const std::string& message) {
    Log::error(message);
    failure_ = message;
    quit(1);
}

bool Engine::loadFirstScene(const std::string& name) {
    std::string error;
    if (!SceneManager::get().loadNow(name, error)) {
        fail(error);
        return false;
    }
    return true;
}

void Engine::runFixedSteps(int steps) {
    SceneManager& sm = SceneManager::get();
    for (int i = 0; i < steps; ++i) {
        Time::clock().beginFixedStep();
        for (Scene* s : sm.loadedScenes()) s->runFixedUpdate();
        for (auto& sys : systems_) sys->fixedStep(Time::kFixedDeltaTime);
        Time::clock().endFixedStep();
    }
}

bool Engine::runFrame(float realSeconds) {
    if (quit_) return false;
    SceneManager& sm = SceneManager::get();
    int steps = Time::clock().beginFrame(realSeconds);

    for (auto& sys : systems_) sys->beginFrame();                     // 1
    for (Scene* s : sm.loadedScenes()) s->runStarts();                 // 2
    runFixedSteps(steps);
    for (Scene* s : sm.loadedScenes()) s->runUpdate();                 // 3
    DelayedCalls::tick();
    Routines::tick();
    for (auto& sys : systems_) sys->afterUpdate();
    for (Scene* s : sm.loadedScenes()) s->runLateUpdate();             // 4
    for (auto& sys : systems_) sys->afterLateUpdate();
    for (auto& sys : systems_) sys->render();                          // 5
    // 6: last, because anything destroyed earlier may still be looked at this frame.
    for (Scene* s : sm.loadedScenes()) s->collectDestroyed();
    std::string error;
    if (!sm.endOfFrame(error)) fail(error);
    for (auto& sys : systems_) sys->endFrame();
    Log::endOfFrame();
    return !quit_;
}

void Random::seed(std::uint32_t s) { rng().seed(s); }
std::mt19937& Random::generator() { return rng(); }
float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng()); }
float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return std::uniform_real_distribution<float>(min, max)(rng());
}
int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(rng());
}

}  // namespace sky
