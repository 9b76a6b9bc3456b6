// Level 3's mid-station: the autopilot flies south, round through the rings
// and lands on Runway2, where the station Bay City lies. With half the
// level's rings through, the stop opens the pop-up "Next Destination is Bay
// City"; with fewer, the flight ends as "notcollected", for good (the clock
// stops with it). Continued, a new boarding plays at the station and its
// end releases the aeroplane; the journey goes on to the final destination
// on Runway1, which fires only once the aeroplane has stopped inside it.
#include <ostream>

#include <cmath>
#include "Scenario.h"

#include "cameras/FollowCameraBus.h"
#include "controls/BreakLogic.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/MidStationHandler.h"
#include "core/MyGamePrefs.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "flight/WheelBreakNew.h"
#include "mission/RandomOpner.h"
#include "mission/TimerScript.h"

namespace sky::e2e {
namespace {

struct Station {
    const char* name;
    int ringsBefore;  // rings flown through before the station
    bool stops;       // the station accepts the rings
};

void PrintTo(const Station& c, std::ostream* os) {
    *os << c.name;
}

class MidStation : public ::testing::TestWithParam<Station> {};

TEST_P(MidStation, TheStopNamesTheStationWhenHalfTheRingsAreThrough) {
    const Station c = GetParam();
    GameplaySession::Options o = GameplaySession::flight(std::string("mid-station-") + c.name, 3);
    o.ints[MyGamePrefs::Unlocked_Levels_inCountry[0]] = 3;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight());

    const auto route = levelRoute(s, 3);
    std::size_t station = route.size();
    for (std::size_t i = 0; i < route.size(); ++i)
        if (route[i].kind == RouteStop::Kind::MidStation) station = i;
    ASSERT_LT(station, route.size());
    const std::string stationGroup = route[station].path.substr(0, route[station].path.rfind('/'));
    s.pilot().takeOff(120);
    int rings = 0;
    for (std::size_t i = 0; i < station; ++i) {
        if (route[i].kind == RouteStop::Kind::Ring && ++rings > c.ringsBefore) {
            s.pilot().flyTo(route[i].position + Vector3(-200, 0, 0));  // round it
            continue;
        }
        s.pilot().flyTo(route[i].position);
    }
    s.pilot().land(Strip::fromObject(s.find("Airports/Airport2/Runway2")));
    ASSERT_TRUE(s.runUntil(
        [&] { return MidStationHandler::NextStation == "Bay City" || s.shown(screen::kDefeat); }, 500))
        << s.pilot().trace() << "\n"
        << s.logTail();
    EXPECT_FALSE(s.shown(stationGroup)) << "the station's group goes with it";
    EXPECT_TRUE(LevelManager::myScript->ApplyBrakes);

    if (!c.stops) {
        ASSERT_TRUE(s.shown(screen::kDefeat));
        EXPECT_EQ(s.text(screen::kDefeatMessage), kMissedMessage);
        // The flight is over: the clock stands, even with a second left on it.
        TimerScript::myScript->TimerTimeInSec = 1;
        const std::string clock = s.text(screen::kTime);
        s.run(3);
        EXPECT_FALSE(s.shown(screen::kMidStationPopUp));
        EXPECT_FALSE(s.shown(screen::kTimeOutOffer));
        EXPECT_EQ(s.text(screen::kTime), clock);
        EXPECT_EQ(GameManager::myScript->MyGameState, GameManager::GameState::AtLevelF);
        return;
    }

    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kMidStationPopUp); }, 2));
    EXPECT_EQ(s.text(screen::kMidStationMessage), "Next Destination is Bay City");
    EXPECT_TRUE(LevelManager::MyPlayer->GetComponent<Rigidbody>()->isKinematic()) << "stopped at the station";
    EXPECT_TRUE(BreakLogic::myScript->Is_Breaks);
    EXPECT_FALSE(s.shown(screen::kDefeat));

    // On with the journey: a new boarding at the station, the same bus
    // driving up behind the aeroplane, which stays held until its end.
    ASSERT_TRUE(s.click(screen::kMidStationContinue));
    EXPECT_TRUE(LevelManager::ISDestinTemp);
    EXPECT_FALSE(s.shown(screen::kMidStationPopUp));
    ASSERT_NE(RandomOpner::mee, nullptr);
    GameObject* bus = RandomOpner::mee->bus();
    const int picked = RandomOpner::mee->randomm;
    EXPECT_TRUE(RandomOpner::mee->running());
    EXPECT_TRUE(s.shown(RandomOpner::mee->FObj->gameObject()->path()));
    EXPECT_FALSE(s.shown("CameraRig"));
    Rigidbody* body = LevelManager::MyPlayer->GetComponent<Rigidbody>();
    ASSERT_TRUE(s.run(4));
    EXPECT_TRUE(body->isKinematic()) << "held while the passengers board";
    EXPECT_EQ(cockpitOffer(s).seen, 0) << "no flight controls during the boarding";
    EXPECT_EQ(cockpitOffer(s).touchable, 0);
    EXPECT_LT(std::fabs(bus->transform()->position().x - LevelManager::MyPlayer->transform()->position().x),
              0.01f);
    ASSERT_TRUE(s.runUntil([&] { return !body->isKinematic(); }, 5)) << s.logTail();
    EXPECT_EQ(RandomOpner::mee->randomm, picked);
    EXPECT_FALSE(LevelManager::myScript->ApplyBrakes);
    EXPECT_FALSE(BreakLogic::myScript->Is_Breaks);
    EXPECT_FALSE(WheelBreakNew::Is_BreakPressing) << "the wheels roll free again";
    EXPECT_TRUE(s.shown("CameraRig"));
    EXPECT_EQ(cockpitOffer(s).touchable, 7) << "released: the controls are back";

    s.pilot().clear();
    s.pilot().takeOff(120);
    for (std::size_t i = station + 1; i + 1 < route.size(); ++i) s.pilot().flyTo(route[i].position);
    ASSERT_EQ(route.back().kind, RouteStop::Kind::StayDestination);
    // Home lies on Runway1: land southwards deep enough to stop inside it.
    s.pilot().land(Strip::fromObject(s.find("Airports/Airport1/Runway1"), true, 1000));
    ASSERT_TRUE(s.runUntil([&] { return s.pilot().idle() || s.logged("speed of body"); }, 600))
        << s.pilot().trace() << "\n"
        << s.logTail();
    EXPECT_EQ(s.text(screen::kRings), "4/4");
    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kVictoryPanel); }, 6)) << s.logTail();
    EXPECT_EQ(s.lines("speed of body 0"), 1) << "fires once, at rest";
    EXPECT_EQ(s.count("Level Completed"), 1);
    EXPECT_EQ(s.prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 4);
}

INSTANTIATE_TEST_SUITE_P(LevelThree, MidStation,
                         ::testing::Values(Station{"HalfTheRings", 2, true},
                                           Station{"TooFewRings", 1, false}),
                         [](const ::testing::TestParamInfo<Station>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
}  // namespace sky::e2e
