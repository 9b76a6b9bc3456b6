#pragma once
// The main loop. One frame, in order:
//
//   1  read input: every system's beginFrame (window events, or the script's
//      actions due now)
//   2  Start for every component enabled since the last frame; then for each
//      fixed step due (none at time scale 0): FixedUpdate of all, then each
//      system's fixedStep (the physics step, trigger and collision events)
//   3  Update of all; delayed calls that are due; routines that can resume;
//      each system's afterUpdate (tweens advance)
//   4  LateUpdate of all (cameras, heads-up texts); each system's afterLateUpdate
//   5  each system's render (window builds only)
//   6  end of frame: destroy what was destroyed, switch scene if a load was
//      asked for; systems' endFrame
//
// The active scene is walked before the scene that survives loads.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/TypeRegistry.h"  // SKY_CONCAT

namespace sky {

class Scene;

// A piece of the engine that hooks into the frame (physics, input, tweens, ...).
// Systems register a factory with SKY_ENGINE_SYSTEM and the engine makes one
// of each; `order` sorts them within each step (lower first).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int order() const { return 0; }
    virtual const char* name() const = 0;
    virtual void beginFrame() {}
    virtual void fixedStep(float dt) {}
    virtual void afterUpdate() {}
    virtual void afterLateUpdate() {}
    virtual void render() {}
    virtual void endFrame() {}
    virtual void sceneLoaded(Scene& scene) {}

    // The per-frame hooks a system's class overrides: the frame calls only
    // those (most systems have one or two of the six).
    enum Hook : std::uint8_t {
        kBeginFrame = 1,
        kFixedStep = 2,
        kAfterUpdate = 4,
        kAfterLateUpdate = 8,
        kRender = 16,
        kEndFrame = 32,
        kAllHooks = 63,
    };
    template <class T>
    static constexpr std::uint8_t hooksOf();

private:
    friend class Engine;
    std::uint8_t hooks_ = kAllHooks;  // a system added by hand gets every call
};

// &T::beginFrame names EngineSystem's own member unless T (or a base
// between) overrides it.
template <class T>
constexpr std::uint8_t EngineSystem::hooksOf() {
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::beginFrame), void (EngineSystem::*)()>) m |= kBeginFrame;
    if constexpr (!std::is_same_v<decltype(&T::fixedStep), void (EngineSystem::*)(float)>) m |= kFixedStep;
    if constexpr (!std::is_same_v<decltype(&T::afterUpdate), void (EngineSystem::*)()>) m |= kAfterUpdate;
    if constexpr (!std::is_same_v<decltype(&T::afterLateUpdate), void (EngineSystem::*)()>) m |= kAfterLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::render), void (EngineSystem::*)()>) m |= kRender;
    if constexpr (!std::is_same_v<decltype(&T::endFrame), void (EngineSystem::*)()>) m |= kEndFrame;
    return m;
}

struct EngineOptions {
    std::string contentDir = "content";
    std::uint32_t seed = 1;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; null when there is none.
    static Engine* current();

    // Runs one frame of `realSeconds`. False once the game has quit or failed.
    bool runFrame(float realSeconds);
    bool loadFirstScene(const std::string& name);

    void quit(int status = 0);
    bool quitRequested() const { return quit_; }
    int exitStatus() const { return exitStatus_; }
    // A fatal problem (a scene that cannot load): logged, the run ends with status 1.
    void fail(const std::string& message);
    const std::string& failure() const { return failure_; }

    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    void addSystem(std::unique_ptr<EngineSystem> system);
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

    using SystemFactory = std::function<std::unique_ptr<EngineSystem>()>;
    // `hooks`: those the made system's class overrides (EngineSystem::hooksOf).
    static bool registerSystemFactory(SystemFactory factory, std::uint8_t hooks = EngineSystem::kAllHooks);

private:
    void sortSystems();
    // The systems to call for each hook, in order.
    enum Phase { kBegin, kFixed, kAfterUpdate, kAfterLate, kRender, kEnd, kPhases };
    std::vector<EngineSystem*> phases_[kPhases];
    void runFixedSteps(int steps);

    EngineOptions options_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    bool quit_ = false;
    int exitStatus_ = 0;
    std::string failure_;
};

// The one seeded generator everything random draws from.
class Random {
public:
    static void seed(std::uint32_t s);
    static float value();                        // [0, 1]
    static float Range(float min, float max);    // [min, max]
    static int Range(int min, int maxExclusive);  // [min, max)
    static std::mt19937& generator();
};

}  // namespace sky

#define SKY_ENGINE_SYSTEM(T)                                                                              \
    [[maybe_unused]] static const bool SKY_CONCAT(sky_system_, __LINE__) = ::sky::Engine::registerSystemFactory( \
        [] { return std::unique_ptr<::sky::EngineSystem>(new T()); }, ::sky::EngineSystem::hooksOf<T>());
