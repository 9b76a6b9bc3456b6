// Level 1 flown to the coast around one of its rings: the destination sees
// too few rings and the flight ends as "notcollected", with its message,
// nothing paid and no progress stored.
#include "Scenario.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"

namespace sky::e2e {
namespace {

TEST(MissingRings, ReachingTheDestinationWithARingMissedEndsNotCollected) {
    GameplaySession::Options o = GameplaySession::flight("missing-rings", 1);
    o.ints[MyGamePrefs::Total_Coins] = 250;
    o.ints[MyGamePrefs::Unlocked_Levels_inCountry[0]] = 1;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight());

    const auto route = levelRoute(s, 1);
    std::string missed;
    s.pilot().takeOff(120);
    for (const RouteStop& stop : route) {
        if (missed.empty() && stop.kind == RouteStop::Kind::Ring &&
            stop.path.find("Ring2") != std::string::npos) {
            // Past it, 150 m to the side.
            missed = stop.path;
            s.pilot().flyTo(stop.position + Vector3(150, 0, -100));
            continue;
        }
        s.pilot().flyTo(stop.position);
    }
    ASSERT_FALSE(missed.empty());
    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kDefeat); }, 400)) << s.pilot().trace() << "\n"
                                                                           << s.logTail();

    EXPECT_TRUE(s.shown(missed)) << "the ring missed is still there";
    EXPECT_EQ(s.text(screen::kRings), "3/4");
    EXPECT_TRUE(s.logged("Level Checking From Here"));
    EXPECT_EQ(s.text(screen::kDefeatMessage), kMissedMessage);
    s.run(6);
    EXPECT_FALSE(s.logged("Level Completed"));
    EXPECT_FALSE(s.shown(screen::kVictory));
    EXPECT_TRUE(LevelManager::myScript->ApplyBrakes);
    EXPECT_EQ(wallet(), 250);
    EXPECT_EQ(s.prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 1);
}

}  // namespace
}  // namespace sky::e2e
