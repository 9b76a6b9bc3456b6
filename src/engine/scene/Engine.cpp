/*
 * Makes one system per registered factory and drives the game a frame at a time. The systems are
 * owned by systems_, and sortSystems derives from them one list of raw pointers per phase, which
 * is what the frame loop walks. runFrame alternates between those lists and the loaded scenes,
 * with delayed calls and routines ticked between Update and LateUpdate. Quitting and failing only
 * set state that runFrame reports when the frame is over. All random draws share one generator,
 * reseeded whenever an engine is made.
 */
#include "engine/scene/Engine.h"

#include "engine/log/PrintableLine.h"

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
// Set by the constructor; the destructor clears it only if it still names that engine, so a newer
// one is not dropped.
Engine* g_current = nullptr;
struct Factory {
    Engine::SystemFactory make;
    std::uint8_t hooks;
};
// A local static, so registrations made during static initialisation find a constructed list
// whichever source file runs first.
std::vector<Factory>& factories() {
    static std::vector<Factory> f;
    return f;
}
std::mt19937& rng() {
    static std::mt19937 g(1);
    return g;
}
}  // namespace

// The result is there so a static bool can be initialised with the call, as SKY_ENGINE_SYSTEM
// does. A factory added after an engine is built reaches only later engines.
bool Engine::registerSystemFactory(SystemFactory factory, std::uint8_t hooks) {
    factories().push_back({std::move(factory), hooks});
    return true;
}

// Shared state is cleared and the generator seeded before the factories run, so a system that
// draws numbers while being made already follows options_.seed.
Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    g_current = this;
    Application::reset();
    Time::reset();
    DelayedCalls::clear();
    Routines::clear();
    Random::seed(options_.seed);
    SceneManager::get().setContentDir(options_.contentDir);
    for (auto& f : factories()) {
        systems_.push_back(f.make());
        systems_.back()->hooks_ = f.hooks;
    }
    sortSystems();
    static bool hooked = false;  // the scene manager outlives engines; hook it once
    if (!hooked) {
        hooked = true;
        // Looks the engine up at each call instead of capturing this, which would dangle once the
        // first engine is gone.
        SceneManager::get().onSceneLoaded([](Scene& s) {
            if (Engine* e = Engine::current())
                for (auto& sys : e->systems_) sys->sceneLoaded(s);
        });
    }
}

// Scenes go first, while the systems and Engine::current() are still there for anything that runs
// during the unload.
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

// The stable sort keeps systems of equal order() in the order they were added. The phase lists are
// rebuilt whole, so this must run after every change to systems_.
void Engine::sortSystems() {
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
    // Indexed by Phase, so the entries must stay in the order of that enum.
    static constexpr std::uint8_t kHookOf[kPhases] = {EngineSystem::kBeginFrame,  EngineSystem::kFixedStep,
                                                       EngineSystem::kAfterUpdate, EngineSystem::kAfterLateUpdate,
                                                       EngineSystem::kRender,      EngineSystem::kEndFrame};
    // A system with hooks_ 5 (1 + 4) goes into the lists for p = 0 and p = 2 and no others.
    for (int p = 0; p < kPhases; ++p) {
        phases_[p].clear();
        for (auto& sys : systems_)
            if (sys->hooks_ & kHookOf[p]) phases_[p].push_back(sys.get());
    }
}

void Engine::quit(int status) {
    quit_ = true;
    exitStatus_ = status;
}

void Engine::fail(const std::string& message) {
    failure_ = printableLine(message);
    Log::error(failure_);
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

// Each step finishes completely, scenes first and then systems, before the next begins. Zero steps
// does nothing.
void Engine::runFixedSteps(int steps) {
    SceneManager& sm = SceneManager::get();
    for (int i = 0; i < steps; ++i) {
        Time::clock().beginFixedStep();
        for (Scene* s : sm.loadedScenes()) s->runFixedUpdate();
        for (EngineSystem* sys : phases_[kFixed]) sys->fixedStep(Time::kFixedDeltaTime);
        Time::clock().endFixedStep();
    }
}

// A quit in mid-frame does not cut the frame short: the remaining phases still run and the result
// is then false.
bool Engine::runFrame(float realSeconds) {
    if (quit_) return false;
    SceneManager& sm = SceneManager::get();
    int steps = Time::clock().beginFrame(realSeconds);

    for (EngineSystem* sys : phases_[kBegin]) sys->beginFrame();      // 1
    for (Scene* s : sm.loadedScenes()) s->runStarts();                 // 2
    runFixedSteps(steps);
    for (Scene* s : sm.loadedScenes()) s->runUpdate();                 // 3
    DelayedCalls::tick();
    Routines::tick();
    for (EngineSystem* sys : phases_[kAfterUpdate]) sys->afterUpdate();
    for (Scene* s : sm.loadedScenes()) s->runLateUpdate();             // 4
    for (EngineSystem* sys : phases_[kAfterLate]) sys->afterLateUpdate();
    for (EngineSystem* sys : phases_[kRender]) sys->render();         // 5
    // 6: last, because anything destroyed earlier may still be looked at this frame.
    for (Scene* s : sm.loadedScenes()) s->collectDestroyed();
    std::string error;
    // A failed scene switch sets quit_ through fail, so this same frame returns false, after the
    // systems' endFrame.
    if (!sm.endOfFrame(error)) fail(error);
    for (EngineSystem* sys : phases_[kEnd]) sys->endFrame();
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
// The library's bounds are inclusive, hence the minus one: Range(0, 3) draws 0, 1 or 2. An empty
// range returns min without advancing the generator.
int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(rng());
}

}  // namespace sky
