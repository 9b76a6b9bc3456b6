// The wing-element aircraft flown as a player flies them: START held through
// its sound, the throttle slider, GEAR, BRAKE and CAMERA on the panel, and
// the two flight axes. Level 1 is won with them exactly as with an arcade
// aeroplane; a circuit of Runway1 ends braked to a stop on it.
#include <cstdlib>
#include <iostream>

#include "Scenario.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "flight/Aircraft.h"
#include "flight/Engine.h"
#include "flight/LandingGear.h"
#include "flight/NeedleInstrument.h"
#include "flight/StallWarner.h"
#include "flight/WheelAudio.h"
#include "flight/WheelBrake.h"
#include "flight/WindAudio.h"
#include "flight/Wing.h"

namespace sky::e2e {
namespace {

constexpr const char* kPanel = "Canvas/FSPanel/Widgets";
constexpr int kWingSlots[] = {4, 5, 9};

bool tracing() {
    return std::getenv("SKY_WING_TRACE") != nullptr;
}

// Runs until `done`, printing the pilot's trace every few seconds when asked.
bool fly(GameplaySession& s, const std::function<bool()>& done, float maxSeconds) {
    float next = s.seconds();
    return s.runUntil(
        [&] {
            if (tracing() && s.seconds() >= next) {
                std::cerr << s.wingPilot().trace() << "\n";
                next += 2;
            }
            return done();
        },
        maxSeconds);
}

flight::Engine* engineOf() {
    return LevelManager::MyPlayer ? LevelManager::MyPlayer->GetComponentInChildren<flight::Engine>()
                                  : nullptr;
}

class WingLevelOne : public ::testing::TestWithParam<int> {};

TEST_P(WingLevelOne, WonThroughEveryRingWithTheWingElementAircraft) {
    GameplaySession::Options o =
        GameplaySession::flight("wing-level1-" + std::to_string(GetParam()), 1, 1, GetParam());
    o.ints[MyGamePrefs::Total_Coins] = 500;
    o.ints[MyGamePrefs::Unlocked_Levels_inCountry[0]] = 1;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    s.run(0.5f);
    ASSERT_TRUE(s.startFlight()) << s.logTail();
    ASSERT_NE(LevelManager::MyPlayer, nullptr);
    EXPECT_NE(LevelManager::MyPlayer->GetComponent<Aircraft>(), nullptr);
    EXPECT_TRUE(s.shown(kPanel)) << "the wing-element panel shows";
    EXPECT_FALSE(s.shown("Canvas/Cockpit")) << "and the arcade cockpit does not";

    const auto route = levelRoute(s, 1);
    const int rings = static_cast<int>(stopsOf(route, RouteStop::Kind::Ring).size());
    WingPilot& pilot = s.wingPilot();
    pilot.startEngine().takeOff(120);
    for (const RouteStop& stop : route) pilot.flyTo(stop.position);
    ASSERT_TRUE(fly(
        s, [&] { return pilot.idle() || s.shown(screen::kVictoryPanel) || s.shown(screen::kDefeat); }, 290))
        << pilot.trace() << "\n"
        << s.logTail();
    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kVictoryPanel); }, 6)) << pilot.trace() << "\n"
                                                                               << s.logTail();
    EXPECT_TRUE(s.logged("Level Completed"));
    EXPECT_TRUE(WheelBrake::Is_BreakPressing) << "the won level brakes the aircraft's own wheels";
    // The won flight switches the engine off: it winds down to silence and
    // the start button no longer brings it back.
    flight::Engine* engine = engineOf();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->CurrentEngineState, flight::Engine::EngineState::Off);
    pilot.clear();
    pilot.startEngine();  // holds HOLD TO START
    ASSERT_TRUE(s.run(3));
    EXPECT_EQ(engine->CurrentEngineState, flight::Engine::EngineState::Off);
    EXPECT_LT(engine->CurrentRPM, 0.1f * engine->IdleRPM);
    EXPECT_EQ(engine->EngineRun->volume, 0.0f);
    // Nor does the panel stay on the victory page.
    for (const char* control : {"/Throttle", "/Start", "/Gear", "/Brake", "/Camera"}) {
        GameObject* o = s.find(std::string(kPanel) + control);
        ASSERT_NE(o, nullptr) << control;
        EXPECT_EQ(CanvasGroup::alphaFor(o), 0.0f) << control;
        EXPECT_FALSE(o->GetComponent<Selectable>()->isInteractableHere()) << control;
    }
    EXPECT_EQ(LevelManager::myScript->CollectedRings, rings);
    EXPECT_EQ(s.text(screen::kRings), std::to_string(rings) + "/" + std::to_string(rings));
    EXPECT_EQ(s.prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 2);
    EXPECT_FALSE(s.shown(screen::kDefeat));
}

INSTANTIATE_TEST_SUITE_P(WingElementSlots, WingLevelOne, ::testing::ValuesIn(kWingSlots));

}  // namespace
}  // namespace sky::e2e

namespace sky::e2e {
namespace {

Vector3 localPositionOf(GameplaySession& s, const std::string& path) {
    GameObject* o = s.find(path);
    return o ? o->transform()->localPosition() : Vector3(-999, -999, -999);
}

// A circuit of Runway1 as a player flies it: start, take off, gear up (not
// on the ground), a stall and its recovery, gear down, landing, brakes.
TEST(WingCircuit, StartTakeOffGearStallLandAndBrakeToAStopOnRunway1) {
    // Level 2 leaves seven minutes for the circuit; its rings lie elsewhere.
    GameplaySession s(GameplaySession::flight("wing-circuit", 2, 1, 5));
    ASSERT_TRUE(s.ok()) << s.error();
    s.run(0.5f);
    ASSERT_TRUE(s.startFlight()) << s.logTail();
    GameObject* plane = LevelManager::MyPlayer;
    ASSERT_NE(plane, nullptr);
    const std::string me = plane->path();
    auto* aircraft = plane->GetComponent<Aircraft>();
    auto* engine = plane->GetComponentInChildren<flight::Engine>();
    auto* gear = plane->GetComponent<LandingGear>();
    ASSERT_TRUE(aircraft && engine && gear);
    WingPilot& pilot = s.wingPilot();

    // The start button, held: the start sound plays, then the engine runs and spools up to idle.
    EXPECT_EQ(aircraft->GetEngineRPM(), 0);
    pilot.startEngine();
    s.run(0.5f);
    EXPECT_EQ(engine->CurrentEngineState, flight::Engine::EngineState::Starting);
    EXPECT_TRUE(engine->EngineStart->isPlaying());
    ASSERT_TRUE(s.runUntil([&] { return pilot.idle(); }, 8));
    EXPECT_EQ(engine->CurrentEngineState, flight::Engine::EngineState::Running);
    EXPECT_FALSE(engine->EngineStart->isPlaying());
    const float early = aircraft->GetEngineRPM();
    s.run(3);
    EXPECT_GT(aircraft->GetEngineRPM(), early);
    EXPECT_NEAR(aircraft->GetEngineRPM(), engine->IdleRPM, 60) << "spooled to idle";
    EXPECT_GT(engine->EngineRun->volume, 0);
    const float idlePitch = engine->EngineRun->pitch;

    // The gear button does nothing on the ground.
    ASSERT_TRUE(s.click(std::string(kPanel) + "/Gear"));
    s.run(0.1f);
    EXPECT_TRUE(gear->GearDown) << "refused below 11 ft";

    // The camera button cycles the aircraft's viewpoints.
    const int camera = aircraft->CurrentCameraIndex;
    ASSERT_TRUE(s.click(std::string(kPanel) + "/Camera"));
    s.run(0.1f);
    EXPECT_EQ(aircraft->CurrentCameraIndex, camera + 1);
    ASSERT_TRUE(s.click(std::string(kPanel) + "/Camera"));
    ASSERT_TRUE(s.click(std::string(kPanel) + "/Camera"));
    ASSERT_TRUE(s.click(std::string(kPanel) + "/Camera"));
    s.run(0.1f);
    EXPECT_EQ(aircraft->CurrentCameraIndex, camera) << "four viewpoints, round to the first";

    // On the ground the airspeed needle rests at its first stop and the
    // horizon sits within the small pitch of the aircraft on its wheels.
    const std::string panel = me + "/Cockpit/InstrumentPanel";
    const Quaternion airspeedRest = s.find(panel + "/Airspeed/Needle")->transform()->localRotation();
    const float horizonPitch = s.find(panel + "/Horizon")->transform()->eulerAngles().x;
    EXPECT_LT(std::min(horizonPitch, 360 - horizonPitch), 3.0f);

    // Take-off run: the wheels roll audibly, the throttle lever and the engine follow the slider.
    const Vector3 throttleRest = s.find(me + "/Cockpit/Throttle")->transform()->localEulerAngles();
    pilot.takeOff(120);
    ASSERT_TRUE(s.runUntil([&] { return pilot.view().speed > 15; }, 30)) << pilot.trace();
    EXPECT_GT(s.find(me + "/WheelLeft")->GetComponent<WheelAudio>()->WheelRoll->volume, 0.05f);
    EXPECT_GT(engine->EngineRun->pitch, idlePitch + 0.2f);
    EXPECT_NE(s.find(me + "/Cockpit/Throttle")->transform()->localEulerAngles(), throttleRest);
    EXPECT_FALSE(WheelBrake::Is_BreakPressing);

    // Airborne: the gear comes up once clear of the ground; no wheel rolls.
    ASSERT_TRUE(fly(
        s, [&] { return !gear->GearDown; }, 60))
        << pilot.trace();
    EXPECT_GE(aircraft->AltitudeValue, 11);
    EXPECT_EQ(s.find(me + "/WheelLeft")->GetComponent<WheelAudio>()->WheelRoll->volume, 0);
    // Nothing of an undercarriage is drawn any more: the gear's model is
    // hidden and the painted model has no wheels of its own (recipe param 2).
    EXPECT_FALSE(s.shown(me + "/GearModel"));
    for (const MeshRenderer* r : plane->GetComponentsInChildren<MeshRenderer>())
        if (r->gameObject()->activeInHierarchy() && r->mesh == "aircraft") {
            ASSERT_GE(r->params.size(), 3u) << r->gameObject()->path();
            EXPECT_EQ(r->params[2], 0.0f) << r->gameObject()->path();
        }
    ASSERT_TRUE(fly(
        s, [&] { return pilot.idle(); }, 90))
        << pilot.trace();
    EXPECT_EQ(s.text(std::string(kPanel) + "/GUIAltitude"),
              "Altitude:" + std::to_string(aircraft->AltitudeValue) + "ft");
    EXPECT_EQ(s.text(std::string(kPanel) + "/GUIAirspeed"),
              "Airspeed:" + std::to_string(aircraft->KnotValue) + "kts");
    EXPECT_GT(s.find(me)->GetComponent<WindAudio>()->Wind->volume, 0.15f);

    // Crosswind, downwind with the yoke and pedals following the turn.
    const Vector3 yokeRest = localPositionOf(s, me + "/Cockpit/Yoke");
    const Vector3 pedalRest = Vector3(-0.35f, 0.05f, 1.2f + 0.9f);  // where the cockpit model puts it
    pilot.flyTo({600, 150, 2400});
    ASSERT_TRUE(fly(
        s, [&] { return std::fabs(pilot.view().bank) > 10; }, 60))
        << pilot.trace();
    EXPECT_NE(s.find(me + "/Cockpit/Yoke")->transform()->localRotation(), Quaternion::identity());
    EXPECT_NE(localPositionOf(s, me + "/Cockpit/PedalLeft"), pedalRest) << "the pedals move with the rudder";
    // In the turn: the airspeed needle has swung round, the horizon stays
    // level with the world while the aircraft banks, the RPM needle reads the engine.
    const auto* airspeedGauge = s.find(panel + "/Airspeed/Needle")->GetComponent<NeedleInstrument>();
    EXPECT_NEAR(
        Quaternion::Angle(airspeedRest, s.find(panel + "/Airspeed/Needle")->transform()->localRotation()),
        std::fabs(airspeedGauge->AngleFor(aircraft->GetAirspeedKnots())), 2.0f);
    EXPECT_GT(std::fabs(pilot.view().bank), 10);
    const float horizonRoll = s.find(panel + "/Horizon")->transform()->eulerAngles().z;
    EXPECT_LT(std::min(horizonRoll, 360 - horizonRoll), 2.0f) << "no bank in the horizon";
    EXPECT_NEAR(s.find(panel + "/RPM/Needle")->GetComponent<NeedleInstrument>()->SourceValue(),
                engine->CurrentRPM, 1.0f);
    ASSERT_TRUE(fly(
        s, [&] { return pilot.idle(); }, 120))
        << pilot.trace();

    // A stall on the downwind leg: idle, height held until the wing gives up; the horn sounds.
    auto* horn = s.find(me + "/StallVane")->GetComponent<StallWarner>();
    ASSERT_NE(horn, nullptr);
    EXPECT_FALSE(horn->sounding()) << "no horn in cruise";
    pilot.flyTo({900, 150, 1500}).hold(0, 0, 50);
    bool hornHeard = false;
    ASSERT_TRUE(fly(
        s,
        [&] {
            hornHeard = hornHeard || horn->sounding();
            if (tracing() && static_cast<int>(s.seconds() * 60) % 60 == 0)
                std::cerr << "aoa " << horn->AttachedWing->AngleOfAttack << " src "
                          << (horn->StallWarnerSource != nullptr) << "\n";
            return pilot.idle();
        },
        120))
        << pilot.trace();
    EXPECT_TRUE(hornHeard) << pilot.trace();
    (void)yokeRest;

    // Base and final: gear down, down the glide slope to Runway1, brakes.
    pilot.flyTo({900, 150, -500}).gear().flyTo({900, 150, -1800}).flyTo({0, 140, -1800});
    pilot.land(Strip::fromObject(s.find("Airports/Airport1/Runway1")));
    ASSERT_TRUE(fly(
        s, [&] { return pilot.idle(); }, 240))
        << pilot.trace() << "\n"
        << s.logTail();
    EXPECT_TRUE(gear->GearDown);
    EXPECT_TRUE(WheelBrake::Is_BreakPressing) << "braked by the panel's button";
    EXPECT_TRUE(s.logged("Break Down"));
    const Vector3 at = plane->transform()->position();
    EXPECT_LT(std::fabs(at.x), 30) << "on the runway";
    EXPECT_GT(at.z, 0);
    EXPECT_LT(at.z, 3000);
    EXPECT_FALSE(s.shown(screen::kDefeat)) << "no crash";
    EXPECT_FALSE(s.shown(screen::kCrashOffer));
}

}  // namespace
}  // namespace sky::e2e
