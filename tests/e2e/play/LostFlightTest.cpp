// A flight lost for missed rings stays lost. Level 1 flown to the coast with
// a ring missed ends on the defeat page; the aeroplane flies on under the
// brakes for five seconds, so it can still run out of time or hit the
// surface. Neither may open a continue offer over the defeat page, and the
// page keeps its message.
#include <cstdlib>

#include "Scenario.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "flight/AeroplaneController.h"
#include "mission/GroundCheck.h"
#include "mission/TimerScript.h"

namespace sky::e2e {
namespace {

// The fastest hit the crash check logged ("<tag> hit <speed>") on a crash surface.
float fastestHit(const GameplaySession& s) {
    float fastest = -1;
    for (const std::string& line : s.log())
        for (const char* tag : {"Ground hit ", "Water hit "})
            if (line.rfind(tag, 0) == 0)
                fastest = std::max(fastest, std::strtof(line.c_str() + std::string(tag).size(), nullptr));
    return fastest;
}

TEST(LostFlight, NoContinueOfferOpensOverTheDefeatPage) {
    GameplaySession::Options o = GameplaySession::flight("lost-flight", 1);
    o.ints[MyGamePrefs::Unlocked_Levels_inCountry[0]] = 1;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight());

    s.pilot().takeOff(120);
    for (const RouteStop& stop : levelRoute(s, 1)) {
        if (stop.kind == RouteStop::Kind::Ring && stop.path.find("Ring2") != std::string::npos)
            s.pilot().flyTo(stop.position + Vector3(150, 0, -100));  // past it, to the side
        else
            s.pilot().flyTo(stop.position);
    }
    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kDefeat); }, 400)) << s.pilot().trace() << "\n"
                                                                           << s.logTail();
    ASSERT_EQ(s.text(screen::kDefeatMessage), kMissedMessage);
    EXPECT_EQ(GameManager::myScript->MyGameState, GameManager::GameState::AtLevelF);

    // One second on the clock: it would run out now if it still ran.
    ASSERT_NE(TimerScript::myScript, nullptr);
    TimerScript::myScript->TimerTimeInSec = 1;
    const std::string clock = s.text(screen::kTime);
    // And down onto the surface below while it still flies on at speed (the
    // braking holds its attitude, so it is put just above the surface,
    // sinking).
    s.pilot().clear();
    GameObject* plane = LevelManager::MyPlayer;
    auto* body = plane->GetComponent<Rigidbody>();
    const float surface =
        plane->transform()->position().y - plane->GetComponent<AeroplaneController>()->Altitude - 10;
    const Vector3 flat(1, 0, 1);
    plane->transform()->setPosition(Vector3::Scale(plane->transform()->position(), flat) +
                                    Vector3(0, surface + 3, 0));
    body->setVelocity(Vector3::Scale(body->velocity(), flat) + Vector3(0, -10, 0));
    ASSERT_TRUE(s.runUntil([&] { return fastestHit(s) > 15; }, 2)) << s.pilot().trace() << "\n"
                                                                   << s.logTail();
    s.run(6);

    EXPECT_EQ(s.text(screen::kTime), clock) << "the clock stopped with the defeat";
    EXPECT_FALSE(s.shown(screen::kTimeOutOffer));
    EXPECT_FALSE(s.shown(screen::kCrashOffer));
    EXPECT_EQ(s.lines("Crash"), 0) << s.logTail();
    EXPECT_FALSE(GroundCheck::myScript->Is_OnlyOnce) << "no explosion after the end";
    EXPECT_FALSE(LevelManager::Lfailed);
    EXPECT_TRUE(s.shown(screen::kDefeat));
    EXPECT_EQ(s.text(screen::kDefeatMessage), kMissedMessage);
    EXPECT_EQ(GameManager::myScript->MyGameState, GameManager::GameState::AtLevelF);
    EXPECT_EQ(s.prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 1);
}

}  // namespace
}  // namespace sky::e2e
