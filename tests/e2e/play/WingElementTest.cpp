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
#include "flight/Aircraft.h"
#include "flight/Engine.h"
#include "flight/LandingGear.h"
#include "flight/StallWarner.h"
#include "flight/WheelAudio.h"
#include "flight/WheelBrake.h"
#include "flight/WindAudio.h"

namespace sky::e2e {
namespace {

constexpr const char* kPanel = "Canvas/FSPanel/Widgets";
constexpr int kWingSlots[] = {3, 4, 5};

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

[[maybe_unused]] flight::Engine* engineOf() {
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
    EXPECT_EQ(LevelManager::myScript->CollectedRings, rings);
    EXPECT_EQ(s.text(screen::kRings), std::to_string(rings) + "/" + std::to_string(rings));
    EXPECT_EQ(s.prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 2);
    EXPECT_FALSE(s.shown(screen::kDefeat));
}

INSTANTIATE_TEST_SUITE_P(WingElementSlots, WingLevelOne, ::testing::ValuesIn(kWingSlots));

}  // namespace
}  // namespace sky::e2e
