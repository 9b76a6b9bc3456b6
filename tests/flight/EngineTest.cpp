// The propeller engine: its start cycle, RPM following the panel's
// throttle, thrust, the running sound, and the throttle-up hop.
#include <cmath>

#include "FlightFixture.h"
#include "controls/FS_Controls.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "flight/Aircraft.h"
#include "flight/Engine.h"

namespace sky::test {
namespace {

using flight::Engine;
using State = Engine::EngineState;

AudioClipPtr silentClip(const char* name, float seconds) {
    return AudioClip::fromSamples(name, std::vector<float>(static_cast<std::size_t>(seconds * 8000), 0.0f), 1,
                                  8000);
}

class EngineTest : public FlightFixture {
protected:
    Engine* eng = nullptr;
    FS_Controls* panel = nullptr;
    Slider* throttle = nullptr;

    // A weightless aircraft with one engine and the cockpit panel; the start
    // button is a manual input here.
    void build(float startSeconds = 0.5f) {
        load([&, startSeconds](Scene& s) {
            GameObject* root = s.createObject("Plane");
            auto* rb = root->AddComponent<Rigidbody>();
            rb->setMass(1);
            rb->setUseGravity(false);
            root->AddComponent<Aircraft>()->MaxSpeed = 200;
            GameObject* e = s.createObject("Engine", root->transform());
            eng = e->AddComponent<Engine>();
            eng->EngineStartController.Source = InputController::InputSource::Manual;
            if (startSeconds > 0) eng->EngineStartClip = silentClip("start", startSeconds);
            eng->EngineRunClip = silentClip("run", 1);
            GameObject* p = s.createObject("Panel");
            throttle = s.createObject("Throttle", p->transform())->AddComponent<Slider>();
            panel = p->AddComponent<FS_Controls>();
            panel->Obj_Throttel = throttle;
        });
    }
    void holdStart(bool held) { eng->EngineStartController.SetManualInputButtonPressed(held); }
    void runEngineFrames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f);
    }
};

TEST_F(EngineTest, StartsOnlyIfTheButtonIsHeldThroughTheStartSoundAndStopsOnASecondPress) {
    build(0.5f);
    runEngineFrames(1);
    EXPECT_EQ(eng->CurrentEngineState, State::Off);
    holdStart(true);
    runEngineFrames(1);
    ASSERT_EQ(eng->CurrentEngineState, State::Starting);
    EXPECT_TRUE(eng->EngineStart->isPlaying());
    // Let go half way: back to Off, the start sound stops.
    runEngineFrames(10);
    holdStart(false);
    runEngineFrames(1);
    EXPECT_EQ(eng->CurrentEngineState, State::Off);
    EXPECT_FALSE(eng->EngineStart->isPlaying());
    // Held through the whole sound: running, spooling up towards idle.
    holdStart(true);
    runEngineFrames(40);
    EXPECT_EQ(eng->CurrentEngineState, State::Running);
    EXPECT_GT(eng->CurrentRPM, 100);
    EXPECT_EQ(eng->DesiredRPM, 400);
    // Still held: no new press, keeps running; released then pressed again: Off.
    runEngineFrames(5);
    EXPECT_EQ(eng->CurrentEngineState, State::Running);
    holdStart(false);
    runEngineFrames(1);
    holdStart(true);
    runEngineFrames(1);
    EXPECT_EQ(eng->CurrentEngineState, State::Off);
    runEngineFrames(1);
    EXPECT_EQ(eng->DesiredRPM, 0) << "winds down from the next frame";
}

TEST_F(EngineTest, NoStartClipCountsAsAFinishedStartSound) {
    build(0);
    holdStart(true);
    runEngineFrames(2);
    EXPECT_EQ(eng->CurrentEngineState, State::Running);
}

TEST_F(EngineTest, RpmFollowsTheThrottleAtItsLerpRate) {
    build(0);
    holdStart(true);
    runEngineFrames(2);
    ASSERT_EQ(eng->CurrentEngineState, State::Running);
    eng->CurrentRPM = 400;  // settled at idle
    // No level runs here, so the panel does not read its slider by itself.
    throttle->setValue(0.5f);
    panel->GetThrottleValue();
    eng->StepState();
    EXPECT_EQ(eng->DesiredRPM, 1600);  // 400 + 0.5 x 2400
    for (int i = 0; i < 60; ++i) eng->StepRPM(1.0f / 60.0f);
    // 1 - (1 - 0.025)^60 of the gap from idle.
    const float covered = (eng->CurrentRPM - 400) / 1200;
    EXPECT_NEAR(covered, 1 - std::pow(0.975f, 60.0f), 1e-3f);
    EXPECT_NEAR(covered, 0.78f, 0.01f);
}

TEST_F(EngineTest, RunningSoundPitchAndVolume) {
    build(0);
    struct Case {
        float rpm, knots, pitch, volume;
    };
    const Case cases[] = {
        {400, 100, 0.5f + 1000.0f / 2400 * 0.5f, 1},  // ~0.708 at idle and 100 knots
        {2800, 0, 1, 1},
        {400, 0, 0.5f, 1},
        {200, 0, 0.5f - 200.0f / 2400 * 0.5f, 0.5f},  // below idle: fades
        {30, 0, 0.5f - 370.0f / 2400 * 0.5f, 0},      // under a tenth of idle: silent
    };
    for (const Case& c : cases) {
        eng->CurrentRPM = c.rpm;
        EXPECT_NEAR(eng->RunPitch(c.knots), c.pitch, 1e-4f) << c.rpm << " " << c.knots;
        EXPECT_NEAR(eng->RunVolume(), c.volume, 1e-4f) << c.rpm;
    }
    EXPECT_NEAR(0.5f + 1000.0f / 2400 * 0.5f, 0.708f, 1e-3f);
    // In the game loop: 51.4 m/s is about 100 knots.
    eng->CurrentRPM = 400;
    body()->setVelocity({0, 0, 51.44f});
    runEngineFrames(1);
    EXPECT_NEAR(eng->EngineRun->pitch, 0.708f, 2e-3f);
}

TEST_F(EngineTest, ThrustFromIdleToFullAndNoneAtTheTopSpeed) {
    build(0);
    eng->PercentageForceAppliedVSAirspeedKTS = ResponseCurve::Linear(0, 100, 200, 50);
    struct Case {
        float rpm, knots, newtons;
    };
    const Case cases[] = {{400, 0, 0}, {100, 0, 0}, {2800, 0, 4000}, {1600, 0, 2000}, {2800, 100, 3000}};
    for (const Case& c : cases) {
        eng->CurrentRPM = c.rpm;
        EXPECT_NEAR(eng->ThrustFor(c.knots).z, c.newtons, 0.5f) << c.rpm << " " << c.knots;
    }
    // At MaxSpeed the engine stops pushing and Thrust keeps its last value.
    eng->CurrentRPM = eng->DesiredRPM = 2800;
    eng->CurrentEngineState = State::Running;
    steps(1);
    const Vector3 last = eng->Thrust;
    EXPECT_GT(last.z, 3000);
    Aircraft::myScript->AircraftEnabled = false;  // keep KnotValue where the test puts it
    Aircraft::myScript->KnotValue = 200;
    const float before = body()->velocity().z;
    eng->CurrentRPM = 1000;
    steps(1);
    EXPECT_EQ(eng->Thrust, last);
    EXPECT_NEAR(body()->velocity().z, before, 1e-4f);
}

TEST_F(EngineTest, ThrottleUpFromZeroHopsOnceToAtLeastATenth) {
    build(0);
    holdStart(true);
    runEngineFrames(2);
    ASSERT_EQ(eng->CurrentEngineState, State::Running);
    Transform* root = find("Plane")->transform();
    auto throttleTo = [&](float v) {
        panel->Value_Throttle = v;
        const float y = root->localPosition().y;
        eng->Set_Drag();
        return root->localPosition().y - y;
    };
    EXPECT_EQ(throttleTo(0), 0);
    EXPECT_EQ(throttleTo(0.05f), 0);
    EXPECT_NEAR(throttleTo(0.1f), 0.5f, 1e-5f);
    EXPECT_EQ(throttleTo(0.5f), 0) << "once";
    EXPECT_EQ(throttleTo(0), 0);
    EXPECT_NEAR(throttleTo(0.2f), 0.5f, 1e-5f) << "again after the throttle was closed";
}

}  // namespace
}  // namespace sky::test
