// What the boarding scene and a cloud of particles cost a headless frame of
// the gameplay scene (level 1, the aeroplane waiting on the runway):
//
//   BM_Idle        the task pop-up still up, START not pressed: the state the
//                  boarding plays in, without the boarding and the particles.
//   BM_Waiting     START and SKIP at once; measured once the bus has stopped:
//                  the flight's own work (clock, heads-up display, guide), no
//                  boarding, no particles.
//   BM_Boarding    START only: the bus drives up under the bus camera, six
//                  passengers walk to the door, and the aeroplane's engine
//                  smoke runs with 500 live particles. Measured during the
//                  drive, after the smoke has filled up (1.2 s to 6.2 s of
//                  the sequence, between its timed steps). The two other
//                  cases have only the smoke or only the boarding.
//
// Run with --benchmark_repetitions=5 or more on a quiet machine, or compare
// instruction counts under callgrind (above measuredFrame). Each repetition measures 3000 frames (the
// boarding is started again every five measured seconds). Counters: frame_us (wall time per frame),
// allocs_per_frame (heap allocations per measured frame), live_particles. Compare frame_us of BM_Boarding
// with BM_Idle; the budget is 10 % more.
#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCounter.h"
#include "GameplaySession.h"
#include "core/LevelManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Partner.h"
#include "engine/scene3d/ParticleSystem.h"
#include "mission/RandomOpner.h"

namespace sky::e2e {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 3000;  // fifty seconds of frames a repetition

using Clock = std::chrono::steady_clock;

struct Measured {
    double wall = 0;
    long long allocs = 0;
    int particles = 0;
};

// One measured frame; on its own so that instruction counters can be
// limited to it (valgrind --tool=callgrind --toggle-collect='*measuredFrame*').
__attribute__((noinline)) void measuredFrame(GameplaySession& s) {
    s.run(kFrame);
}

// Runs one measured frame an iteration and reports them; `check` must hold
// all along. `between` runs before each frame, unmeasured (it may move the
// scene on to where the measuring goes on).
template <class Check, class Between>
void measure(benchmark::State& state, GameplaySession& s, Check check, Between between) {
    Measured m;
    for (auto _ : state) {
        between();
        const long long a0 = bench::allocations();
        const Clock::time_point t0 = Clock::now();
        measuredFrame(s);
        m.wall += std::chrono::duration<double>(Clock::now() - t0).count();
        m.allocs += bench::allocations() - a0;
        if (!check()) {
            state.SkipWithError("the scene left the state measured");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = m.wall / n * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(m.allocs) / n;
}

GameplaySession::Options options(const char* name) {
    GameplaySession::Options o = GameplaySession::flight(name, 1);
    o.captureLog = false;
    o.frame = kFrame;
    return o;
}

void BM_Idle(benchmark::State& state) {
    GameplaySession s(options("bench-idle"));
    if (!s.ok() || !s.run(5.9f)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    measure(
        state, s, [] { return LevelManager::myScript && !LevelManager::myScript->Is_LevelStarted; }, [] {});
    state.counters["live_particles"] = 0;
}
BENCHMARK(BM_Idle)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_Waiting(benchmark::State& state) {
    GameplaySession s(options("bench-waiting"));
    if (!s.ok() || !s.startFlight() || !s.run(8.0f)) {
        state.SkipWithError("the flight did not start");
        return;
    }
    measure(
        state, s, [] { return RandomOpner::mee && !RandomOpner::mee->running(); }, [] {});
    state.counters["live_particles"] = 0;
}
BENCHMARK(BM_Waiting)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The engine smoke, tuned to hold 500 particles: 125 a second for 4 s each.
ParticleSystem* smokeOn() {
    GameObject* smoke = LevelManager::MyPlayer->transform()->Find("Smoke")->gameObject();
    auto* ps = smoke->GetComponent<ParticleSystem>();
    ps->maxParticles = 520;  // room for the few whose time is up until the next sweep
    ps->emissionRate = 125;
    ps->lifetime = 4;
    ps->lifetimeSpread = 0;
    Partner::call(Partner::findOn(LevelManager::MyPlayer, "SmokeCtrl"), "OnSmoke");
    return ps;
}

// state.range(0): 1 with the smoke, state.range(1): 1 with the boarding.
void BM_Boarding(benchmark::State& state) {
    const bool smoke = state.range(0) != 0, boarding = state.range(1) != 0;
    GameplaySession s(options("bench-boarding"));
    if (!s.ok() || !s.run(0.2f) || (boarding && !s.click("Canvas/Btn_Start"))) {
        state.SkipWithError("the boarding did not start");
        return;
    }
    ParticleSystem* ps = smoke ? smokeOn() : nullptr;
    // Into the drive, with the smoke filled up: restart the boarding so the
    // measured frames fall between its timed steps.
    s.run(4.5f);
    // Each boarding is measured from 1.2 s to 6.2 s of its sequence, then
    // started again.
    float startedAt = -100;
    auto restart = [&] {
        if (!boarding || s.seconds() - startedAt < 6.2f) return;
        RandomOpner::mee->StartBus();
        startedAt = s.seconds();
        s.run(1.2f);
    };
    measure(
        state, s, [&] { return RandomOpner::mee->running() == boarding; }, restart);
    state.counters["live_particles"] = ps ? ps->liveCount() : 0;
}
BENCHMARK(BM_Boarding)
    ->ArgNames({"smoke", "boarding"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky::e2e

BENCHMARK_MAIN();
