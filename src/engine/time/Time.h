#pragma once
// The game clock. One frame advances it by the frame time; scaled time
// follows the time scale (0 freezes it: frames still run, with a frame time
// of 0, but no fixed step does). Inside FixedUpdate, deltaTime() reads the
// fixed step, as physics code expects.
#include <cstdint>

namespace sky {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;

    static float deltaTime();          // seconds, scaled; the fixed step inside FixedUpdate
    static float unscaledDeltaTime();  // seconds
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float time();               // scaled seconds since start
    static float unscaledTime();       // real seconds since start
    static float timeSinceLevelLoad();
    static float fixedTime();          // scaled time of the current/last fixed step
    static float timeScale();
    static void setTimeScale(float scale);  // negative values are treated as 0
    static std::uint64_t frameCount();
    static bool inFixedStep();

    // The engine's side: advance one frame, and enter or leave a fixed step.
    struct Clock {
        double time = 0, unscaledTime = 0, fixedTime = 0, levelLoadTime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
        double fixedAccumulator = 0;
        std::uint64_t frameCount = 0;
        bool inFixedStep = false;

        // Starts a frame of `realSeconds`; returns how many fixed steps are due.
        int beginFrame(float realSeconds);
        void beginFixedStep();
        void endFixedStep();
    };
    static Clock& clock();
    static void reset();
};

}  // namespace sky
