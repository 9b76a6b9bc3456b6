// Level 1 of country 0 won as a player wins it: START, SKIP, then the
// autopilot flies by tilt, lever and buttons through every ring, star and
// checkpoint to the final destination at the coast. What the player sees
// along the way (task pop-up, heads-up display, minimap, victory page) and
// what the game stores (wallet, level count, stars) are checked.
#include <algorithm>
#include <cmath>

#include "Scenario.h"
#include "core/LevelFullData.h"
#include "core/LevelManager.h"
#include "core/MiniMapMarker.h"
#include "core/MyGamePrefs.h"
#include "engine/scene/GameObject.h"
#include "flight/AeroplaneController.h"
#include "mission/CheckPlayerPos.h"
#include "mission/TimerScript.h"

namespace sky::e2e {
namespace {

int markersOnMap() {
    const auto& all = MiniMapMarker::all();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const MiniMapMarker* m) { return m->shown(); }));
}

class WinLevelOne : public ::testing::TestWithParam<int> {};

TEST_P(WinLevelOne, ThroughEveryRingToTheCoastPaysTheRewardAndStoresTheProgress) {
    const int aeroplane = GetParam();
    GameplaySession::Options o =
        GameplaySession::flight("win-level1-" + std::to_string(aeroplane), 1, 1, aeroplane);
    o.ints[MyGamePrefs::Total_Coins] = 500;
    o.ints[MyGamePrefs::Unlocked_Levels_inCountry[0]] = 1;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    s.run(0.5f);

    // The task pop-up opens with the level's task.
    ASSERT_TRUE(s.shown(screen::kTaskPanel));
    ASSERT_NE(LevelManager::myScript, nullptr);
    EXPECT_EQ(s.text(screen::kTaskText), LevelManager::myScript->LevelTask.at(0));
    ASSERT_TRUE(s.startFlight()) << s.logTail();
    EXPECT_FALSE(s.shown(screen::kTaskPanel));

    const LevelFullData* data = levelData();
    ASSERT_NE(data, nullptr);
    const auto route = levelRoute(s, 1);
    const int rings = static_cast<int>(stopsOf(route, RouteStop::Kind::Ring).size());
    const int checkpoints = static_cast<int>(stopsOf(route, RouteStop::Kind::Checkpoint).size());
    ASSERT_EQ(data->Level_Rings, rings);
    ASSERT_EQ(checkpoints, 2);
    ASSERT_EQ(stopsOf(route, RouteStop::Kind::Destination).size(), 1u);
    EXPECT_EQ(s.text(screen::kRings), "0/" + std::to_string(rings));
    EXPECT_EQ(s.text(screen::kTime), "05:00");  // LeveL_Time 300 s
    EXPECT_GT(markersOnMap(), 0) << "the minimap shows the route";

    s.pilot().takeOff(120);
    for (const RouteStop& stop : route) s.pilot().flyTo(stop.position);
    int passedRings = 0, passedStars = 0;
    for (std::size_t i = 0; i < route.size(); ++i) {
        const RouteStop& stop = route[i];
        SCOPED_TRACE(stop.path);
        const float timeBefore = TimerScript::myScript ? TimerScript::myScript->TimerTimeInSec : 0;
        const float clockBefore = s.seconds();
        // Order 0 is the take-off; stop i is order i + 1.
        ASSERT_TRUE(s.runUntil([&] { return s.pilot().ordersDone() > static_cast<int>(i) + 1; }, 120))
            << s.pilot().trace() << "\n"
            << s.logTail();
        s.run(0.1f);
        switch (stop.kind) {
            case RouteStop::Kind::Ring:
                ++passedRings;
                EXPECT_TRUE(s.logged("Ring : " + std::to_string(passedRings)));
                EXPECT_EQ(s.text(screen::kRings), std::to_string(passedRings) + "/" + std::to_string(rings));
                EXPECT_FALSE(s.shown(stop.path)) << "a ring flown through vanishes";
                break;
            case RouteStop::Kind::TimerRing: {
                const float flown = s.seconds() - clockBefore;
                EXPECT_NEAR(TimerScript::myScript->TimerTimeInSec, timeBefore - flown + 30, 0.1f);
                EXPECT_FALSE(s.shown(stop.path));
                break;
            }
            case RouteStop::Kind::Star:
                ++passedStars;
                EXPECT_TRUE(s.logged("Stars : " + std::to_string(passedStars)));
                break;
            case RouteStop::Kind::Checkpoint: {
                // The save point moves to the checkpoint; its label freezes.
                const Vector3 save = LevelManager::myScript->SavePointPos->transform()->position();
                EXPECT_LT((save - stop.position).magnitude(), 0.01f);
                EXPECT_FALSE(s.find(stop.path)->GetComponent<CheckPlayerPos>()->enabled());
                break;
            }
            default:
                break;
        }
        if (stop.kind == RouteStop::Kind::Ring && passedRings == 1) {
            // In flight the heads-up display reads the aeroplane.
            const auto* plane = LevelManager::MyPlayer->GetComponent<AeroplaneController>();
            EXPECT_EQ(s.text(screen::kSpeed), std::to_string(static_cast<int>(plane->ForwardSpeed)));
            EXPECT_EQ(s.text(screen::kAltitude), std::to_string(static_cast<int>(plane->Altitude)) + " ft");
        }
    }
    EXPECT_EQ(passedRings, rings);
    EXPECT_EQ(LevelManager::myScript->CollectedStars, 3);
    EXPECT_EQ(LevelManager::checkPointScore, checkpoints);
    EXPECT_TRUE(s.logged("Level Checking From Here"));

    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kVictoryPanel); }, 6)) << s.logTail();
    EXPECT_TRUE(s.logged("Level Completed"));
    EXPECT_TRUE(s.logged("Che score ----- 2"));
    EXPECT_EQ(markersOnMap(), 0) << "the minimap empties once the level is won";
    EXPECT_FALSE(s.shown(screen::kDefeat));

    // The victory page: the level's reward, the checkpoint line, the wallet.
    EXPECT_EQ(s.text(screen::kCoins), std::to_string(data->LevelReward));
    EXPECT_EQ(s.text(screen::kCheckpointLine), "2*100  200");
    EXPECT_EQ(wallet(), 500 + data->LevelReward + 200);
    EXPECT_EQ(s.text(screen::kWallet), std::to_string(500 + data->LevelReward + 200));
    EXPECT_EQ(s.prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 2) << "the country's level count rises";
    EXPECT_EQ(LevelManager::checkPointScore, 0) << "the bonus is paid once";

    // Claiming counts the stars: the first, then the time (a third of the
    // reference time left) and every star collected.
    ASSERT_LT(LevelManager::myScript->LevelTime.at(0) / 3, TimerScript::myScript->TimerTimeInSec);
    ASSERT_TRUE(s.click(screen::kClaim));
    s.run(0.1f);
    EXPECT_TRUE(s.logged("This is star 2"));
    EXPECT_TRUE(s.logged("This is star 3"));
    for (int star = 1; star <= 3; ++star)
        EXPECT_TRUE(s.shown(std::string(screen::kVictoryPanel) + "/Star" + std::to_string(star))) << star;
    EXPECT_EQ(s.prefInt(MyGamePrefs::LevelStars[0]), 3);
    const Vector3 starCoins = LevelManager::myScript->StarValues.at(0);
    EXPECT_EQ(s.text(screen::kCoins),
              std::to_string(static_cast<int>(starCoins.y) + static_cast<int>(starCoins.z)));
    EXPECT_EQ(wallet(), 500 + data->LevelReward + 200) << "star coins are shown, not paid";
    EXPECT_TRUE(s.shown(screen::kRewardPopUp));
    EXPECT_EQ(s.text(screen::kRewardAmount), " " + std::to_string(data->LevelReward));
    EXPECT_EQ(s.count("Level Completed"), 1);
}

INSTANTIATE_TEST_SUITE_P(BothAeroplanes, WinLevelOne, ::testing::Values(1, 2));

}  // namespace
}  // namespace sky::e2e
