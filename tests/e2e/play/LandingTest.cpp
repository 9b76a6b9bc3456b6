// The landing themes of level 2: theme 3 is won by stopping on Runway2,
// theme 2 on the ferry Ship2. The autopilot flies the level's rings, then
// approaches, touches down, brakes with the brake button and stops. On the
// surface the level names the flight completes; on any other nothing does.
#include <ostream>

#include "Scenario.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "flight/AeroplaneController.h"
#include "mission/WheelGroundCheck.h"

namespace sky::e2e {
namespace {

struct Landing {
    const char* name;
    int theme;
    const char* surface;  // scene path of the runway or deck
    bool fromFarEnd;      // landing towards its back end
    float touchdown;      // metres past the end it is entered from
    bool completes;
};

void PrintTo(const Landing& c, std::ostream* os) {
    *os << c.name;
}

class LandOn : public ::testing::TestWithParam<Landing> {};

TEST_P(LandOn, CompletesOnlyOnTheSurfaceTheLevelNames) {
    const Landing c = GetParam();
    GameplaySession::Options o = GameplaySession::flight(std::string("landing-") + c.name, 2, c.theme, 1);
    o.ints[MyGamePrefs::Unlocked_Levels_inCountry[0]] = 2;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight()) << s.logTail();

    // Every ring first (the landing needs them all), up to the last one.
    const auto route = levelRoute(s, 2);
    std::size_t last = 0;
    for (std::size_t i = 0; i < route.size(); ++i)
        if (route[i].kind == RouteStop::Kind::Ring) last = i;
    s.pilot().takeOff(120);
    for (std::size_t i = 0; i <= last; ++i) s.pilot().flyTo(route[i].position);
    const GameObject* surface = s.find(c.surface);
    ASSERT_NE(surface, nullptr) << c.surface;
    s.pilot().land(Strip::fromObject(surface, c.fromFarEnd, c.touchdown));

    ASSERT_TRUE(s.runUntil([&] { return s.pilot().idle() || s.logged("Level Completed"); }, 600))
        << s.pilot().trace() << "\n"
        << s.logTail();
    EXPECT_EQ(s.text(screen::kRings), "3/3");
    EXPECT_FALSE(s.logged("Crash")) << s.logTail();
    ASSERT_NE(WheelGroundCheck::myScript, nullptr);
    EXPECT_EQ(WheelGroundCheck::myScript->GroundName, surface->name());

    if (c.completes) {
        ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kVictoryPanel); }, 6)) << s.logTail();
        EXPECT_EQ(s.count("Level Completed"), 1);
        EXPECT_EQ(s.prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 3);
        EXPECT_EQ(s.text(screen::kCoins), "1200");
    } else {
        ASSERT_TRUE(s.pilot().stopped());
        EXPECT_TRUE(WheelGroundCheck::myScript->Is_OnGround);
        s.run(10);
        EXPECT_FALSE(s.logged("Level Completed"));
        EXPECT_FALSE(s.shown(screen::kVictory));
        EXPECT_FALSE(s.shown(screen::kDefeat));
        EXPECT_EQ(GameManager::myScript->MyGameState, GameManager::GameState::AtInGame);
        EXPECT_EQ(s.prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LevelTwo, LandOn,
    ::testing::Values(Landing{"Runway2", 3, "Airports/Airport2/Runway2", false, 1500, true},
                      Landing{"Runway1", 3, "Airports/Airport1/Runway1", true, 400, false},
                      Landing{"Ship2", 2, "Ships/Ship2Group/Ship2", false, 250, true},
                      Landing{"Ship1", 2, "Ships/Ship1Group/Ship1", false, 250, false}),
    [](const ::testing::TestParamInfo<Landing>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sky::e2e
