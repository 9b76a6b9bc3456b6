// The wing-element model's costs: one strip's force evaluation on its own
// (three curve readings, the area, the forces), one wing panel's physics
// step, and a whole fixed step of a wing-element aircraft of the shipped
// scene against one of the arcade aeroplane from the same scene, both in
// steady flight. Counts heap allocations per step; steady flight should
// make none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "controls/CrossPlatformInputManager.h"
#include "controls/FS_Controls.h"
#include "engine/input/InputFeed.h"
#include "engine/scene/Engine.h"
#include "engine/time/Time.h"
#include "flight/AeroplaneController.h"
#include "flight/Engine.h"
#include "flight/Wing.h"
#include "support/SceneTemplate.h"

namespace sky {
namespace {

void reportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs_per_step"] = benchmark::Counter(
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
}

// A shipped aircraft in level flight 500 m up at `speed`.
struct Flight {
    Engine engine;
    GameObject* plane = nullptr;
    float speed = 0;
    // Back to the start of the level run (untimed), so every measured step is in the air.
    void relaunch() {
        plane->transform()->setPosition({0, 500, 0});
        plane->transform()->setRotation(Quaternion::identity());
        auto* rb = plane->GetComponent<Rigidbody>();
        rb->setVelocity({0, 0, speed});
        rb->setAngularVelocity({});
    }
    explicit Flight(const char* name, float v) : speed(v) {
        CrossPlatformInputManager::Clear();
        InputFeed::setDesktopMapping(false);
        std::string error;
        plane = support::loadSceneTemplate(name, error);
        if (!plane) return;
        plane->transform()->setPosition({0, 500, 0});
        engine.runFrame(Time::fixedDeltaTime());  // starts everything
        relaunch();
        if (auto* e = plane->GetComponentInChildren<flight::Engine>()) {
            e->CurrentEngineState = flight::Engine::EngineState::Running;
            e->CurrentRPM = 2000;
            FS_Controls::myScript->Value_Throttle = 0.6f;
        }
        if (auto* c = plane->GetComponent<AeroplaneController>()) c->Throttle = 0.8f;
        InputFeed::setAxis("Horizontal", 0.05f);  // a gentle bank: ailerons and rudder at work
        CrossPlatformInputManager::SetAxis("Mouse X", 0.1f);
        for (int i = 0; i < 50; ++i) engine.runFrame(Time::fixedDeltaTime());  // settle
        relaunch();
    }
    // One frame with one fixed step; every 500 steps (10 s) the flight starts again.
    void step(benchmark::State& state, long long& n) {
        if (++n % 500 == 0) {
            state.PauseTiming();
            relaunch();
            state.ResumeTiming();
        }
        engine.runFrame(Time::fixedDeltaTime());
    }
};

// One strip: a stream of angles of attack over the aerofoil's range.
void BM_WingSection_Evaluate(benchmark::State& state) {
    Flight flight("Puffin", 50);
    const Wing* wing = flight.plane->transform()->Find("WingRight")->gameObject()->GetComponent<Wing>();
    std::vector<Wing::SectionInput> inputs(64);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        Wing::SectionInput& in = inputs[i];
        in.p0 = {0, 0, 0.75f};
        in.p1 = {0.5f, 0, 0.75f};
        in.p2 = {0.5f, 0, -0.75f};
        in.p3 = {0, 0, -0.75f};
        in.right = {1, 0, 0};
        const float a = (static_cast<float>(i) - 20.0f) * Mathf::Deg2Rad;
        in.airflow = Vector3(0, std::sin(a), -std::cos(a)) * 50;
        in.aerofoil = wing->Aerofoil;
    }
    std::size_t i = 0;
    long long before = bench::allocations();
    for (auto _ : state) {
        Wing::SectionForce f = Wing::EvaluateSection(inputs[i]);
        benchmark::DoNotOptimize(f);
        i = (i + 1) & 63;
    }
    reportAllocations(state, before);
    state.SetItemsProcessed(state.iterations());
}

// One wing panel's physics step: geometry, ten strips with the aileron and
// the ground-effect probe, the forces applied.
void BM_Wing_FixedUpdate(benchmark::State& state) {
    Flight flight("Puffin", 50);
    Wing* wing = flight.plane->transform()->Find("WingRight")->gameObject()->GetComponent<Wing>();
    Time::clock().beginFixedStep();
    long long before = bench::allocations();
    for (auto _ : state) wing->FixedUpdate();
    reportAllocations(state, before);
    Time::clock().endFixedStep();
    state.SetItemsProcessed(state.iterations() * wing->SectionCount);
}

// The whole frame with one fixed step: what flying the aircraft costs.
void BM_WingElementAircraft_FixedStep(benchmark::State& state) {
    Flight flight("Puffin", 50);
    long long n = 0;
    long long before = bench::allocations();
    for (auto _ : state) flight.step(state, n);
    reportAllocations(state, before);
    state.counters["height"] = flight.plane->transform()->position().y;  // still flying at the end
}

void BM_ArcadeAeroplane_FixedStep(benchmark::State& state) {
    Flight flight("Trainer", 80);
    long long n = 0;
    long long before = bench::allocations();
    for (auto _ : state) flight.step(state, n);
    reportAllocations(state, before);
    state.counters["height"] = flight.plane->transform()->position().y;
}

}  // namespace
}  // namespace sky

BENCHMARK(sky::BM_WingSection_Evaluate)->Unit(benchmark::kNanosecond);
BENCHMARK(sky::BM_Wing_FixedUpdate)->Unit(benchmark::kNanosecond);
BENCHMARK(sky::BM_WingElementAircraft_FixedStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(sky::BM_ArcadeAeroplane_FixedStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
