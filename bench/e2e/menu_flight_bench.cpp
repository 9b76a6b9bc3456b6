// The way between the menu and a flight, headless, with the real scene files:
//
//   BM_MenuToFirstGameplayFrame  a level chosen on the menu until the first
//                                frame of the flight has run: the loading
//                                scene's 2 s of game time at 1/60 s frames,
//                                then the two scene loads (wall-clock ms, and
//                                the loading scene's own share)
//   BM_MenuFlightRoundTrips      20 round trips menu -> flight -> menu (home
//                                from the pause page); heap in use and
//                                resident memory after the first and after
//                                the last, and the peak
//
// The heap figure is glibc's bytes in use after a trim; chunks parked in its
// per-thread caches count as in use, so it wanders by a few kilobytes. For
// the exact figure run with GLIBC_TUNABLES=glibc.malloc.tcache_count=0.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "GameplaySession.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "core/PauseManager.h"
#include "engine/scene/SceneManager.h"

namespace sky::e2e {
namespace {

using Clock = std::chrono::steady_clock;

double peakResidentMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double heapInUseMegabytes() {
    malloc_trim(0);
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

GameplaySession::Options inMenu(const char* name) {
    GameplaySession::Options o;
    o.name = name;
    o.firstScene = "Menu";
    o.seedSelection = false;
    o.captureLog = false;
    o.ints = {{MyGamePrefs::Training, 5}, {MyGamePrefs::Unlocked_Levels, 1}};
    return o;
}

// Chooses level 1 as its button does and runs until the flight's first frame.
bool menuToFlight(GameplaySession& s, double* loadingWallMs = nullptr) {
    if (!MenuManager::myScript) return false;
    MenuManager::myScript->Load_Theme1Lvl(1);
    if (!s.runUntilScene("Loading", 1)) return false;
    // The loading scene waits 2 s of game time before it loads anything.
    if (!s.run(2.0f)) return false;
    const auto t0 = Clock::now();
    if (!s.runUntilScene("GameplayEurope", 5) || !s.run(1.0f / 60.0f)) return false;
    if (loadingWallMs) *loadingWallMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return true;
}

void BM_MenuToFirstGameplayFrame(benchmark::State& state) {
    double wallMs = 0, loadMs = 0, gameSeconds = 0;
    for (auto _ : state) {
        GameplaySession s(inMenu("bench-menu-to-flight"));
        if (!s.ok() || !s.run(0.2f)) {
            state.SkipWithError("the menu did not start");
            return;
        }
        const float clockStart = s.seconds();
        const auto t0 = Clock::now();
        if (!menuToFlight(s, &loadMs)) {
            state.SkipWithError("the flight did not open");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.SetIterationTime(ms / 1000.0);
        wallMs += ms;
        gameSeconds += s.seconds() - clockStart;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["wall_ms"] = wallMs / n;
    state.counters["scene_loads_wall_ms"] = loadMs / n;
    state.counters["game_s"] = gameSeconds / n;
}
BENCHMARK(BM_MenuToFirstGameplayFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_MenuFlightRoundTrips(benchmark::State& state) {
    constexpr int kTrips = 20;
    for (auto _ : state) {
        GameplaySession s(inMenu("bench-round-trips"));
        if (!s.ok() || !s.run(0.2f)) {
            state.SkipWithError("the menu did not start");
            return;
        }
        double heapFirst = 0, heapSecond = 0, rssFirst = 0;
        for (int trip = 1; trip <= kTrips; ++trip) {
            if (!menuToFlight(s) || !s.run(0.5f) || !PauseManager::myScript) {
                state.SkipWithError("the flight did not open");
                return;
            }
            PauseManager::myScript->Pause_In();
            if (!s.run(0.2f)) return;
            PauseManager::myScript->Call_Home();
            if (!s.runUntilScene("Menu", 5) || !s.run(0.5f)) {
                state.SkipWithError("the menu did not come back");
                return;
            }
            if (trip == 2) heapSecond = heapInUseMegabytes();
            if (trip == 1) {
                heapFirst = heapInUseMegabytes();
                rssFirst = residentMegabytes();
            }
        }
        const double heapLast = heapInUseMegabytes(), rssLast = residentMegabytes();
        state.counters["heap_after_1_MB"] = heapFirst;
        state.counters["heap_after_20_MB"] = heapLast;
        state.counters["heap_growth_KB"] = (heapLast - heapFirst) * 1024.0;
        state.counters["heap_growth_2_to_20_KB"] = (heapLast - heapSecond) * 1024.0;
        state.counters["rss_after_1_MB"] = rssFirst;
        state.counters["rss_after_20_MB"] = rssLast;
        state.counters["peak_rss_MB"] = peakResidentMegabytes();
    }
}
BENCHMARK(BM_MenuFlightRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sky::e2e

BENCHMARK_MAIN();
