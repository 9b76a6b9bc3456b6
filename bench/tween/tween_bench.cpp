// One frame of the engine loop with 1,000 running tweens: ns per frame, ns
// per tween and heap allocations per frame (the runner must not allocate).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"  // replaces global operator new/delete with counting ones
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/tween/Tweens.h"

namespace sky {

// Receives the per-step value of the Value tweens by name.
class TweenSink : public Component {
public:
    float last = 0;
    void Set(float v) { last = v; }
    static void Describe(TypeInfo<TweenSink>& t) { t.operation("Set", &TweenSink::Set); }
};
SKY_COMPONENT(TweenSink)

namespace {

constexpr int kTweens = 1000;

// A mix of what the game plays: moves, scales, rotations and values written
// through an operation, eased, looping so they run for the whole benchmark.
void playMix(const std::vector<GameObject*>& objects, bool withCallbacks) {
    for (int i = 0; i < kTweens; ++i) {
        GameObject* o = objects[static_cast<std::size_t>(i)];
        ValueAnimation a;
        switch (i % 4) {
            case 0: a = ValueAnimation::MoveTo(o, {1, 2, 3}, 2); break;
            case 1: a = ValueAnimation::ScaleTo(o, {2, 2, 2}, 1.5f); break;
            case 2: a = ValueAnimation::RotateTo(o, {0, 90, 0}, 3); break;
            default: a = ValueAnimation::ValueTo(o, 0, 1, 1); break;
        }
        a.ease = (i % 2) ? EaseType::easeOutBack : EaseType::easeInOutSine;
        a.loop = (i % 3) ? LoopType::pingPong : LoopType::loop;
        a.isLocal = (i % 5) != 0;
        if (withCallbacks) {
            a.onUpdate = "Set";
            a.onComplete = "Set";  // once per cycle
        }
        Tweens::play(a);
    }
}

void runFrames(benchmark::State& state, bool withCallbacks) {
    Engine engine;
    SceneManager::get().registerBuilder("TweenBench", [](Scene& s, std::string&) {
        GameObject* root = nullptr;
        for (int i = 0; i < kTweens; ++i) {
            if (i % 10 == 0) root = s.createObject("Root" + std::to_string(i));
            s.createObject("T", root->transform())->AddComponent<TweenSink>();
        }
        return true;
    });
    std::string error;
    if (!SceneManager::get().loadNow("TweenBench", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<GameObject*> objects;
    for (const auto& o : SceneManager::get().activeScene()->objects())
        if (o->GetComponent<TweenSink>()) objects.push_back(o.get());
    playMix(objects, withCallbacks);
    for (int i = 0; i < 10; ++i) engine.runFrame(0.02f);  // warm up
    if (Tweens::count() != static_cast<std::size_t>(kTweens)) {
        state.SkipWithError("tweens ended early");
        return;
    }
    long long before = bench::allocations();
    for (auto _ : state) engine.runFrame(0.02f);
    long long allocs = bench::allocations() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(kTweens) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Frame_1000Tweens(benchmark::State& state) { runFrames(state, false); }
void BM_Frame_1000Tweens_CallbacksByName(benchmark::State& state) { runFrames(state, true); }

}  // namespace
}  // namespace sky

BENCHMARK(sky::BM_Frame_1000Tweens)->Unit(benchmark::kNanosecond);
BENCHMARK(sky::BM_Frame_1000Tweens_CallbacksByName)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
