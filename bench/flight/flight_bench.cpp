// One fixed step of the arcade aeroplane in steady flight: the whole frame
// (pilot, controller, wheels, physics step) and the controller's own share
// (Move alone: its maths, drag settings, force and torque, the altitude ray).
// Counts heap allocations per step; steady flight should make none.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "controls/CrossPlatformInputManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "flight/AeroplaneController.h"
#include "flight/AeroplaneUserControl4Axis.h"
#include "flight/WheelBreakNew.h"

namespace sky {
namespace {

// Ground, and a 1200 kg aeroplane on three braked wheels, flying level at 80 m/s, 300 m up.
void buildRange() {
    SceneManager::get().registerBuilder("FlightBench", [](Scene& s, std::string&) {
        GameObject* ground = s.createObject("Ground");
        ground->transform()->setPosition({0, -1, 0});
        ground->AddComponent<BoxCollider>()->setSize({40000, 2, 40000});

        GameObject* plane = s.createObject("Plane");
        plane->transform()->setPosition({0, 300, 0});
        auto* body = plane->AddComponent<Rigidbody>();
        body->setMass(1200);
        body->setDrag(0.005f);
        body->setAngularDrag(0.075f);
        body->setInertiaTensor({1825, 2667, 1285});
        plane->AddComponent<BoxCollider>()->setSize({1.4f, 1.6f, 8});
        auto* c = plane->AddComponent<AeroplaneController>();
        c->m_MaxEnginePower = 7500;
        c->m_Lift = 8;
        c->m_RollEffect = 134;
        c->m_PitchEffect = 300;
        c->m_YawEffect = 60;
        c->m_BankedTurnEffect = 65;
        c->m_AerodynamicEffect = 0.05f;
        c->m_DragIncreaseFactor = 0.0005f;
        plane->AddComponent<AeroplaneUserControl4Axis>();
        const Vector3 mounts[] = {{0, -0.9f, 2.6f}, {-1.4f, -0.9f, -0.6f}, {1.4f, -0.9f, -0.6f}};
        for (Vector3 m : mounts) {
            GameObject* w = s.createObject("Wheel", plane->transform());
            w->transform()->setLocalPosition(m);
            w->AddComponent<WheelCollider>()->radius = 0.35f;
            w->AddComponent<WheelBreakNew>();
        }
        return true;
    });
    std::string error;
    SceneManager::get().loadNow("FlightBench", error);
}

struct Range {
    Engine engine;
    AeroplaneController* controller = nullptr;
    Rigidbody* body = nullptr;
    Range() {
        CrossPlatformInputManager::Clear();
        buildRange();
        GameObject* plane = SceneManager::get().activeScene()->findByPath("Plane");
        controller = plane->GetComponent<AeroplaneController>();
        body = plane->GetComponent<Rigidbody>();
        engine.runFrame(Time::fixedDeltaTime());  // starts everything
        body->setVelocity({0, 0, 80});
        controller->Throttle = 0.8f;
        // A gentle bank, so the roll and turn terms are all at work.
        CrossPlatformInputManager::SetAxis("Mouse X", 0.1f);
        for (int i = 0; i < 50; ++i)
            engine.runFrame(Time::fixedDeltaTime());  // settle: list capacities, contacts
    }
};

void reportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs_per_step"] = benchmark::Counter(
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
}

// The whole frame with one fixed step: what flying the aeroplane costs.
void BM_ArcadeAeroplane_FixedStep(benchmark::State& state) {
    Range range;
    long long before = bench::allocations();
    for (auto _ : state) range.engine.runFrame(Time::fixedDeltaTime());
    reportAllocations(state, before);
    state.counters["altitude"] = range.controller->Altitude;  // still flying at the end
}

// Move alone, as the pilot calls it; no physics step in between, so each
// call sees the same state (the forces gathered are dropped at the next step).
void BM_AeroplaneController_Move(benchmark::State& state) {
    Range range;
    Time::clock().beginFixedStep();  // Move reads the fixed step's time
    long long before = bench::allocations();
    for (auto _ : state) {
        range.controller->Move(0.05f, -0.02f, 0.0f, 0.5f, false);
        benchmark::DoNotOptimize(range.controller->Altitude);
    }
    reportAllocations(state, before);
    Time::clock().endFixedStep();
}

// The altitude ray on its own: most of Move's cost.
void BM_AltitudeRay(benchmark::State& state) {
    Range range;
    const Transform* t = range.controller->transform();
    RaycastHit hit;
    long long before = bench::allocations();
    for (auto _ : state) {
        bool any = Physics::Raycast(t->position() - Vector3::up() * 10, Vector3::down(), hit);
        benchmark::DoNotOptimize(any);
    }
    reportAllocations(state, before);
}

}  // namespace
}  // namespace sky

BENCHMARK(sky::BM_ArcadeAeroplane_FixedStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(sky::BM_AeroplaneController_Move)->Unit(benchmark::kNanosecond);
BENCHMARK(sky::BM_AltitudeRay)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
