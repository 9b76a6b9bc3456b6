// Level 3 ends in "Home", a stretch of Runway1 that completes the level once
// the aeroplane rests inside it. A crash there freezes the wreck at speed 0
// while the crash offer is open; that is no stop. Redeemed, the flight goes
// on from the save point, and rolling into Home and stopping wins the level.
#include <cmath>

#include "Scenario.h"
#include "core/DestinationPointCheck.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/scene/GameObject.h"
#include "flight/AeroplaneController.h"
#include "mission/GroundCheck.h"

namespace sky::e2e {
namespace {

// Home spans Runway1 (x = 0) from z = 800 to z = 2300.
bool inHome(const GameObject* plane) {
    const Vector3 p = plane->transform()->position();
    return p.z > 850 && p.z < 2250 && std::fabs(p.x) < 30 && p.y < 10;
}

// Rolls down Runway1 on full throttle until 25 m/s, then is put at `z`
// on the runway, still rolling, with the autopilot's hands off.
void rollInto(GameplaySession& s, float z) {
    GameObject* plane = LevelManager::MyPlayer;
    s.pilot().takeOff(80);
    ASSERT_TRUE(s.runUntil(
        [&] {
            return plane->GetComponent<AeroplaneController>()->ForwardSpeed > 25 &&
                   s.pilot().wheelsOnGround();
        },
        30))
        << s.pilot().trace();
    s.pilot().clear();
    const Vector3 p = plane->transform()->position();
    plane->transform()->setPosition(Vector3(p.x, p.y, z));
    s.run(0.1f);
    ASSERT_TRUE(inHome(plane)) << s.pilot().trace();
}

TEST(CrashInHome, TheContinuedFlightStillWinsByStoppingThere) {
    GameplaySession::Options o = GameplaySession::flight("crash-in-home", 3);
    o.ints[MyGamePrefs::Unlocked_Levels_inCountry[0]] = 3;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight()) << s.logTail();
    const auto route = levelRoute(s, 3);
    ASSERT_EQ(route.back().kind, RouteStop::Kind::StayDestination);
    auto* home = s.find(route.back().path)->GetComponent<DestinationPointCheck>();
    ASSERT_NE(home, nullptr);
    // The rings of the route count as flown: this is about the end of it.
    LevelManager::myScript->CollectedRings = LevelManager::TotalRings;
    GameObject* plane = LevelManager::MyPlayer;

    // Level 3 starts at the north end of Runway1, facing south, and lifts off
    // before Home: once rolling fast, the aeroplane is put 1.3 km further down
    // the runway, where its body strikes it.
    ASSERT_NO_FATAL_FAILURE(rollInto(s, 2000));
    ASSERT_TRUE(GroundCheck::myScript->hit("RunWay"));
    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kCrashOffer); }, 1));
    s.run(2);  // the wreck stands still inside Home
    ASSERT_TRUE(inHome(plane));
    EXPECT_TRUE(home->Is_OnlyOnce) << "a frozen wreck is no stop";
    EXPECT_FALSE(s.logged("speed of body"));

    RewardedVideos videos(true);
    ASSERT_TRUE(s.click(screen::kCrashContinue));
    s.run(0.5f);
    ASSERT_FALSE(s.shown(screen::kCrashOffer));
    ASSERT_FALSE(inHome(plane)) << "back at the start of the level";

    // Rolling again, put inside Home, and braked to a stop there.
    ASSERT_NO_FATAL_FAILURE(rollInto(s, 2200));
    s.pilot().stop();
    ASSERT_TRUE(s.runUntil([&] { return s.logged("speed of body 0"); }, 60)) << s.pilot().trace() << "\n"
                                                                             << s.logTail();
    EXPECT_TRUE(inHome(plane)) << s.pilot().trace();
    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kVictoryPanel); }, 6)) << s.logTail();
    EXPECT_FALSE(s.shown(screen::kDefeat));
    EXPECT_EQ(s.lines("Crash"), 1);
    EXPECT_EQ(s.prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 4);
}

}  // namespace
}  // namespace sky::e2e
