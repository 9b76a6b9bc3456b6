// Level 1 of country 0 won headless: the scene loaded from its file, START
// and SKIP tapped, the autopilot flying take-off, every ring, star and
// checkpoint and the destination, until the victory page opens. Frames run
// back to back: 1/60 s as the game runs headless, or one fixed physics step
// (0.02 s) a frame, the least work a game second can take.
//
// Counters: game seconds flown per wall-clock second (the whole run, scene
// load included, and the flight alone: game and wall time both counted from
// the end of the boarding), frames per wall-clock second, and
// the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "GameplaySession.h"
#include "LevelRoute.h"
#include "engine/scene/GameObject.h"

namespace sky::e2e {
namespace {

double peakResidentMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_WinLevel1(benchmark::State& state) {
    const int aeroplane = static_cast<int>(state.range(0));
    const float frame = state.range(1) == 60 ? 1.0f / 60.0f : 0.001f * static_cast<float>(state.range(1));
    double gameSeconds = 0, flightSeconds = 0, flightWall = 0, frames = 0;
    bool won = true;
    for (auto _ : state) {
        GameplaySession::Options o = GameplaySession::flight("bench-win-level1", 1, 1, aeroplane);
        o.captureLog = false;
        o.frame = frame;
        GameplaySession s(o);
        if (!s.ok() || !s.startFlight()) {
            state.SkipWithError("the gameplay scene did not start");
            return;
        }
        const auto flightStart = std::chrono::steady_clock::now();
        const float clockStart = s.seconds();
        const long frameStart = s.frames();
        s.pilot().takeOff(120);
        for (const RouteStop& stop : routeOf(s.find("CountryLevelObj/Country0/Level1")))
            s.pilot().flyTo(stop.position);
        const GameObject* victory = s.find("Canvas/Victory_Page/Panel");
        won = victory && s.runUntil([&] { return victory->activeInHierarchy(); }, 400) && won;
        flightWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - flightStart).count();
        gameSeconds += s.seconds();
        flightSeconds += s.seconds() - clockStart;
        frames += static_cast<double>(s.frames() - frameStart);
    }
    if (!won) state.SkipWithError("level 1 was not won");
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["flight_game_s_per_wall_s"] = flightSeconds / std::max(1e-9, flightWall);
    state.counters["frames_per_wall_s"] = frames / std::max(1e-9, flightWall);
    state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
// Arguments: aeroplane (1 Trainer, 2 Jet), frame (60: 1/60 s; 20: 0.02 s).
BENCHMARK(BM_WinLevel1)
    ->ArgNames({"aeroplane", "frame"})
    ->Args({1, 60})
    ->Args({2, 60})
    ->Args({1, 20})
    ->Args({2, 20})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace sky::e2e

BENCHMARK_MAIN();
