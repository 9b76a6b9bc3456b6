/*
 * Keeps one process-wide clock and answers time queries from it. A frame starts with beginFrame,
 * which returns how many fixed steps to run; each step is bracketed by beginFixedStep and
 * endFixedStep, and between the two deltaTime() and time() switch to fixed-step values.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace sky {
namespace {
Time::Clock g_clock;
// A long hitch must not turn into hundreds of physics steps in one frame.
constexpr int kMaxFixedStepsPerFrame = 10;
}  // namespace

Time::Clock& Time::clock() { return g_clock; }
void Time::reset() { g_clock = Clock{}; }

float Time::deltaTime() { return g_clock.inFixedStep ? kFixedDeltaTime : g_clock.deltaTime; }
float Time::unscaledDeltaTime() { return g_clock.unscaledDeltaTime; }
float Time::time() { return static_cast<float>(g_clock.inFixedStep ? g_clock.fixedTime : g_clock.time); }
float Time::unscaledTime() { return static_cast<float>(g_clock.unscaledTime); }
// Stays on the frame's scaled clock even inside a fixed step, unlike time().
float Time::timeSinceLevelLoad() { return static_cast<float>(g_clock.time - g_clock.levelLoadTime); }
float Time::fixedTime() { return static_cast<float>(g_clock.fixedTime); }
float Time::timeScale() { return g_clock.timeScale; }
void Time::setTimeScale(float scale) { g_clock.timeScale = std::max(0.0f, scale); }
std::uint64_t Time::frameCount() { return g_clock.frameCount; }
bool Time::inFixedStep() { return g_clock.inFixedStep; }

int Time::Clock::beginFrame(float realSeconds) {
    ++frameCount;
    unscaledDeltaTime = realSeconds;
    unscaledTime += realSeconds;
    deltaTime = realSeconds * timeScale;
    time += deltaTime;
    fixedAccumulator += deltaTime;
    int steps = 0;
    // A small tolerance keeps 60 Hz frames from drifting a step late by rounding.
    while (fixedAccumulator + 1e-7 >= kFixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator -= kFixedDeltaTime;
        ++steps;
    }
    // At the cap the backlog is cut to at most one step: a 1 s frame runs 10 steps, leaves 0.8 s,
    // and keeps 0.02 s of it. The rest is dropped, so fixedTime falls behind time.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator = std::min(fixedAccumulator, double(kFixedDeltaTime));
    return steps;
}

void Time::Clock::beginFixedStep() {
    fixedTime += kFixedDeltaTime;
    inFixedStep = true;
}
void Time::Clock::endFixedStep() { inFixedStep = false; }

}  // namespace sky
