// One frame of the engine loop: idle components, pending delayed calls.
// Reports ns per frame, ns per idle component and heap allocations per frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/time/DelayedCalls.h"
#include "engine/tween/Tweens.h"

namespace sky {

// Overrides every per-frame hook and does nothing: the cost measured is the engine's.
class IdleComponent : public Component {
public:
    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override {}
    void Later() {}
    static void Describe(TypeInfo<IdleComponent>& t) { t.operation("Later", &IdleComponent::Later); }
};
SKY_COMPONENT(IdleComponent)

// The common case: a component with only a per-frame Update that has nothing to do.
class IdleUpdater : public Component {
public:
    void Update() override {}
    static void Describe(TypeInfo<IdleUpdater>&) {}
};
SKY_COMPONENT(IdleUpdater)

namespace {

template <class T>
void buildScene(int components, int objectsPerRoot = 10) {
    SceneManager::get().registerBuilder("Bench", [=](Scene& s, std::string&) {
        GameObject* root = nullptr;
        for (int i = 0; i < components; ++i) {
            if (i % objectsPerRoot == 0) root = s.createObject("Root" + std::to_string(i));
            s.createObject("C", root->transform())->AddComponent<T>();
        }
        return true;
    });
    std::string error;
    SceneManager::get().loadNow("Bench", error);
}

template <class T = IdleComponent>
void runFrames(benchmark::State& state, int components, int pendingCalls, int tweens = 0) {
    Engine engine;
    buildScene<T>(components);
    if (pendingCalls > 0) {
        std::vector<T*> all;
        for (const auto& o : SceneManager::get().activeScene()->objects())
            if (auto* c = o->GetComponent<T>()) all.push_back(c);
        DelayedCalls::reserve(static_cast<std::size_t>(pendingCalls) + 16);
        for (int i = 0; i < pendingCalls; ++i) all[static_cast<std::size_t>(i) % all.size()]->Invoke("Later", 1e6f);  // never due
    }
    // Endless ping-pong moves, so the tween count stays the same while measuring.
    const auto& objects = SceneManager::get().activeScene()->objects();
    for (int i = 0; i < tweens; ++i) {
        ValueAnimation a = ValueAnimation::MoveTo(objects[static_cast<std::size_t>(i) * 3 % objects.size()].get(),
                                                  Vector3(10, 0, 0), 2.0f);
        a.loop = LoopType::pingPong;
        a.ease = EaseType::easeInOutSine;
        Tweens::play(a);
    }
    for (int i = 0; i < 10; ++i) engine.runFrame(0.02f);  // warm up: starts, list capacities
    long long before = bench::allocations();
    for (auto _ : state) engine.runFrame(0.02f);  // one fixed step per frame, as at 50 Hz
    long long allocs = bench::allocations() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(components) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Frame_10000IdleComponents(benchmark::State& state) { runFrames(state, 10000, 0); }
void BM_Frame_10000IdleUpdaters(benchmark::State& state) { runFrames<IdleUpdater>(state, 10000, 0); }
void BM_Frame_10000IdleComponents_1000DelayedCalls(benchmark::State& state) { runFrames(state, 10000, 1000); }
// The whole load of the goal: idle components, running tweens and pending calls in one frame.
void BM_Frame_10000Idle_1000Tweens_1000DelayedCalls(benchmark::State& state) { runFrames(state, 10000, 1000, 1000); }

}  // namespace
}  // namespace sky

BENCHMARK(sky::BM_Frame_10000IdleComponents)->Unit(benchmark::kMicrosecond);
BENCHMARK(sky::BM_Frame_10000IdleUpdaters)->Unit(benchmark::kMicrosecond);
BENCHMARK(sky::BM_Frame_10000IdleComponents_1000DelayedCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(sky::BM_Frame_10000Idle_1000Tweens_1000DelayedCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
