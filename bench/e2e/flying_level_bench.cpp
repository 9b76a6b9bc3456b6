// Level 1 of country 0 flown headless as the take-off script flies it: the
// scene loaded from its file, START and SKIP tapped, the throttle lever
// pushed to the top; the aeroplane rolls, lifts off and climbs straight
// ahead until 76 s of game time, one fixed physics step (0.02 s) a frame.
//
// Counters, each for the whole run (scene load, boarding and flight) and
// for the flight alone (from the lever push to the end):
//   whole_game_s_per_wall_s, flight_game_s_per_wall_s   game seconds per wall-clock second
//   load_ms                                            loading the scene and starting the flight
//   scene_load_ms                                      of which set-up and scene file to objects
//   steady_allocs_per_frame                            heap allocations per frame once airborne
//   steady_terrain_skips_per_frame                     body-terrain narrow phases skipped per frame then
//   steady_broadphase_walks_per_frame                  queries that walked the broadphase per frame then
//   altitude_m                                         where the flight ended (it must fly)
#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCounter.h"
#include "GameplaySession.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Scrollbar.h"

namespace sky::e2e {
namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

constexpr float kFrame = 0.02f;
constexpr float kRunSeconds = 76;
constexpr float kSteadyFrom = 30;  // climbing straight by then

void BM_FlyingLevel(benchmark::State& state) {
    double wholeWall = 0, flightWall = 0, loadWall = 0, sceneWall = 0, wholeGame = 0, flightGame = 0,
           steadyFrames = 0;
    long long steadyAllocs = 0;
    std::uint64_t steadySkips = 0, steadyWalks = 0;
    float altitude = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        GameplaySession::Options o = GameplaySession::flight("bench-flying-level", 1, 1, 1);
        o.captureLog = false;
        o.frame = kFrame;
        GameplaySession s(o);
        const Clock::time_point loaded = Clock::now();
        // As the script: the lever half a second after SKIP.
        const bool started = s.ok() && s.startFlight() && s.run(0.4f);
        GameObject* lever = started ? s.find("Canvas/Cockpit/ThrottleLever") : nullptr;
        Scrollbar* throttle = lever ? lever->GetComponent<Scrollbar>() : nullptr;
        if (!throttle || !throttle->Drag(1)) {
            state.SkipWithError("the take-off did not start");
            return;
        }
        const Clock::time_point t1 = Clock::now();
        const float flightStart = s.seconds();
        s.run(kSteadyFrom - flightStart);
        PhysicsWorld* physics = PhysicsWorld::current();
        const std::uint64_t skips0 = physics ? physics->quietTerrainPairsSkipped() : 0;
        const std::uint64_t walks0 = physics ? physics->stillListsTaken() : 0;
        const long long a0 = bench::allocations();
        const long f0 = s.frames();
        s.run(kRunSeconds - s.seconds());
        steadyAllocs += bench::allocations() - a0;
        if (physics) steadySkips += physics->quietTerrainPairsSkipped() - skips0;
        if (physics) steadyWalks += physics->stillListsTaken() - walks0;
        steadyFrames += static_cast<double>(s.frames() - f0);
        const Clock::time_point t2 = Clock::now();
        GameObject* plane = s.pilot().plane();
        altitude = plane ? plane->transform()->position().y : 0;
        loadWall += seconds(t0, t1);
        sceneWall += seconds(t0, loaded);
        flightWall += seconds(t1, t2);
        wholeWall += seconds(t0, t2);
        wholeGame += s.seconds();
        flightGame += s.seconds() - flightStart;
    }
    if (altitude < 50) state.SkipWithError("the aeroplane did not climb away");
    const double n = static_cast<double>(state.iterations());
    state.counters["whole_game_s_per_wall_s"] = wholeGame / wholeWall;
    state.counters["flight_game_s_per_wall_s"] = flightGame / flightWall;
    state.counters["load_ms"] = loadWall / n * 1e3;
    state.counters["scene_load_ms"] = sceneWall / n * 1e3;
    state.counters["steady_allocs_per_frame"] = static_cast<double>(steadyAllocs) / steadyFrames;
    state.counters["steady_terrain_skips_per_frame"] = static_cast<double>(steadySkips) / steadyFrames;
    state.counters["steady_broadphase_walks_per_frame"] = static_cast<double>(steadyWalks) / steadyFrames;
    state.counters["altitude_m"] = altitude;
}
BENCHMARK(BM_FlyingLevel)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace sky::e2e

BENCHMARK_MAIN();
