#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "controls/BreakLogic.h"
#include "core/AdPageEvent.h"
#include "core/DestinationPointCheck.h"
#include "core/GameManager.h"
#include "core/LevelFullData.h"
#include "core/LevelManager.h"
#include "core/MidStationHandler.h"
#include "core/MyGamePrefs.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "flight/AeroplaneController.h"

namespace sky::test {
namespace {

int countLines(const std::vector<std::string>& lines, std::string_view text) {
    int n = 0;
    for (const auto& l : lines) n += l == text;
    return n;
}

std::vector<std::pair<AdPageEvent::PageType, int>> g_pages;

// Destinations along the z axis, each a 10 m trigger cube at x = 0:
//   Stations/Oslo   mid-station at z = 100 (in its station group)
//   Goal            final destination at z = 200
//   Pad             final destination with CheckWithStay at z = 300
// and a kinematic aeroplane tagged "Body" that the test moves and whose
// forward speed it sets, so the rule under test sees exactly what it is given.
class DestinationTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(MyGamePrefs::Training, 5);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 4);
        MidStationHandler::NextStation.clear();
        g_pages.clear();
        AdPageEvent::handler = [](AdPageEvent::PageType p, int level, int) {
            g_pages.emplace_back(p, level);
        };
        sink_ = Log::addSink([this](LogLevel, std::string_view t) { lines.emplace_back(t); });

        SceneManager::get().registerBuilder("Dest", [this](Scene& s, std::string&) {
            s.createObject("GameManager")->AddComponent<GameManager>();
            s.createObject("LevelManager")->AddComponent<LevelManager>();
            s.createObject("Brakes")->AddComponent<BreakLogic>();
            GameObject* hud = s.createObject("Hud");
            mid = hud->AddComponent<MidStationHandler>();
            mid->Mobj = s.createObject("MidPopUp", hud->transform());
            mid->NextStation_txt = s.createObject("Message", mid->Mobj->transform())->AddComponent<Text>();
            mid->Mobj->SetActive(false);

            stations = s.createObject("Stations");
            oslo = destination(s, "Oslo", 100, stations);
            oslo->ISMidDestination = true;
            goal = destination(s, "Goal", 200);
            pad = destination(s, "Pad", 300);
            pad->CheckWithStay = true;

            plane = s.createObject("Plane");
            plane->setTag("Body");
            plane->transform()->setPosition(Vector3(0, 0, 0));
            plane->AddComponent<Rigidbody>()->setIsKinematic(true);
            plane->AddComponent<BoxCollider>()->setSize(Vector3(2, 2, 2));
            controller = plane->AddComponent<AeroplaneController>();
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("Dest", error)) << error;
        engine.runFrame(0.02f);
        g_pages.clear();  // the level run's own InGame report
    }
    void TearDown() override {
        Log::removeSink(sink_);
        AdPageEvent::handler = nullptr;
        PlayerPrefs::DeleteAll();
    }

    DestinationPointCheck* destination(Scene& s, const char* name, float z, GameObject* parent = nullptr) {
        GameObject* o = s.createObject(name, parent ? parent->transform() : nullptr);
        o->transform()->setPosition(Vector3(0, 0, z));
        auto* box = o->AddComponent<BoxCollider>();
        box->setSize(Vector3(10, 10, 10));
        box->setIsTrigger(true);
        if (const TypeInfoBase* marker = TypeRegistry::find("MiniMapMarker")) o->AddComponent(*marker);
        return o->AddComponent<DestinationPointCheck>();
    }
    // Puts the aeroplane at z with the given forward speed for `steps` physics steps.
    void holdAt(float z, float speed, int steps = 1) {
        plane->transform()->setPosition(Vector3(0, 0, z));
        for (int i = 0; i < steps; ++i) {
            controller->ForwardSpeed = speed;
            engine.runFrame(0.02f);
        }
    }
    // Flies from z0 to z1 at 1 m a step, reporting `speed`.
    void fly(float z0, float z1, float speed) {
        for (float z = z0; z <= z1; z += 1.0f) holdAt(z, speed);
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(std::lround(s / 0.02f)); ++i) engine.runFrame(0.02f);
    }
    bool completing() const { return GameManager::myScript->MyGameState == GameManager::GameState::AtLevelC; }
    static bool markerOn(const DestinationPointCheck* d) {
        for (const auto& c : d->gameObject()->components())
            if (c->typeName() == "MiniMapMarker") return c->enabled();
        return true;  // no minimap in this build
    }

    Engine engine;
    std::string error;
    std::vector<std::string> lines;
    int sink_ = 0;
    MidStationHandler* mid = nullptr;
    GameObject* stations = nullptr;
    DestinationPointCheck* oslo = nullptr;
    DestinationPointCheck* goal = nullptr;
    DestinationPointCheck* pad = nullptr;
    GameObject* plane = nullptr;
    AeroplaneController* controller = nullptr;
};

TEST_F(DestinationTest, ArmedWhenItStarts) {
    EXPECT_TRUE(oslo->Is_OnlyOnce);
    EXPECT_TRUE(goal->Is_OnlyOnce);
    EXPECT_TRUE(pad->Is_OnlyOnce);
    EXPECT_EQ(DestinationPointCheck::myScript, pad);  // the last one made
}

TEST_F(DestinationTest, FinalDestinationCompletesTheLevelOnEntry) {
    fly(180, 200, 40);
    EXPECT_FALSE(goal->Is_OnlyOnce);
    EXPECT_FALSE(markerOn(goal));
    EXPECT_TRUE(completing());
    EXPECT_EQ(countLines(lines, "Level Checking From Here"), 1);
    seconds(3.1f);
    EXPECT_EQ(countLines(lines, "Level Completed"), 1);
    EXPECT_TRUE(oslo->Is_OnlyOnce && pad->Is_OnlyOnce);  // the others stay armed
}

TEST_F(DestinationTest, OnlyTheBodyTagCounts) {
    plane->setTag("Wing");
    fly(180, 200, 40);
    EXPECT_TRUE(goal->Is_OnlyOnce);
    EXPECT_FALSE(completing());
}

TEST_F(DestinationTest, StayDestinationFiresOnlyOnceTheAeroplaneRestsInside) {
    // Crossing at speed: nothing, neither on entry nor while inside.
    fly(280, 320, 35);
    EXPECT_TRUE(pad->Is_OnlyOnce);
    EXPECT_FALSE(completing());
    EXPECT_EQ(countLines(lines, "Level Checking From Here"), 0);
    // Rolling in slowly: 1.0 m/s still counts as moving, 0.9 truncates to 0.
    holdAt(298, 1.0f, 5);
    EXPECT_TRUE(pad->Is_OnlyOnce);
    holdAt(298, 0.9f);
    EXPECT_FALSE(pad->Is_OnlyOnce);
    EXPECT_FALSE(markerOn(pad));
    EXPECT_TRUE(completing());
    EXPECT_EQ(countLines(lines, "speed of body 0"), 1);
    // Resting there afterwards fires nothing more.
    holdAt(298, 0.0f, 20);
    EXPECT_EQ(countLines(lines, "speed of body 0"), 1);
}

// While a continue offer is open the level controller refuses a completion.
// A crash inside the stay destination freezes the aeroplane at speed 0: that
// is no stop, and the destination must still be armed when the flight goes
// on and the aeroplane rests there. A final destination or a mid-station
// entered meanwhile likewise waits for the next pass.
struct Refused {
    const char* name;
    char which;  // 'P' the stay destination Pad, 'G' the final destination Goal, 'O' the station Oslo
    float z, speed;
};
void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}
class RefusedCompletion : public DestinationTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedCompletion, LeavesTheDestinationArmed) {
    const Refused c = GetParam();
    DestinationPointCheck* d = c.which == 'P' ? pad : c.which == 'G' ? goal : oslo;
    LevelManager::Lfailed = true;  // the crash offer is open
    holdAt(c.z - 20, c.speed);
    holdAt(c.z, c.speed, 20);
    EXPECT_TRUE(d->Is_OnlyOnce);
    EXPECT_TRUE(markerOn(d));
    EXPECT_FALSE(completing());
    EXPECT_EQ(MidStationHandler::NextStation, "");

    // Redeemed: back at the save point, then in again.
    LevelManager::Lfailed = false;
    holdAt(0, 40, 2);
    holdAt(c.z, c.speed, 2);
    EXPECT_FALSE(d->Is_OnlyOnce);
    if (c.which == 'O') {
        EXPECT_EQ(MidStationHandler::NextStation, "Oslo");
    } else {
        EXPECT_TRUE(completing());
    }
}

INSTANTIATE_TEST_SUITE_P(Destinations, RefusedCompletion,
                         ::testing::Values(Refused{"StayDestinationAtRest", 'P', 298, 0},
                                           Refused{"FinalDestinationOnEntry", 'G', 198, 40},
                                           Refused{"MidStationOnEntry", 'O', 98, 30}),
                         [](const ::testing::TestParamInfo<Refused>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(DestinationTest, MidStationStopsNamesTheStationAndFiresOnce) {
    fly(80, 95, 30);  // in from z = 95
    EXPECT_EQ(MidStationHandler::NextStation, "Oslo");
    EXPECT_FALSE(oslo->Is_OnlyOnce);
    EXPECT_FALSE(markerOn(oslo));
    EXPECT_FALSE(stations->activeSelf());  // the station's group goes
    EXPECT_TRUE(LevelManager::myScript->ApplyBrakes);
    EXPECT_FALSE(completing());
    EXPECT_EQ(countLines(lines, "Level Checking From Here"), 0);

    // The pop-up opens 1 s after the stop.
    seconds(0.9f);
    EXPECT_FALSE(mid->Mobj->activeSelf());
    seconds(0.12f);
    EXPECT_TRUE(mid->Mobj->activeSelf());
    EXPECT_EQ(mid->NextStation_txt->text, "Next Destination is Oslo");
    EXPECT_TRUE(BreakLogic::myScript->Is_Breaks);
    ASSERT_EQ(g_pages.size(), 1u);
    EXPECT_EQ(g_pages[0].first, AdPageEvent::PageType::PreLF);
    EXPECT_EQ(g_pages[0].second, 4);

    // A second pass through the same station (its group shown again) does nothing.
    stations->SetActive(true);
    fly(60, 110, 30);
    seconds(1.1f);
    EXPECT_TRUE(stations->activeSelf());
    EXPECT_EQ(g_pages.size(), 1u);
}

TEST_F(DestinationTest, ContinueJourneyHidesThePopUpAndResumesWithABoarding) {
    LevelManager::ISDestinTemp = false;
    MidStationHandler::NextStation = "Bergen";
    mid->OpenMidComplete();
    EXPECT_EQ(mid->NextStation_txt->text, "Next Destination is Bergen");
    mid->ContinueJourney();
    EXPECT_FALSE(mid->Mobj->activeSelf());
    EXPECT_TRUE(LevelManager::ISDestinTemp);
}

// A level holder from a file: destinations need their own trigger volume,
// and level data left at its defaults gives 6000 s and 1000 coins.
TEST(LevelFileTest, DestinationsNeedATriggerAndLevelDataHasDefaults) {
    struct Case {
        const char* collider;  // components beside the destination
        const char* error;     // expected load error, or "" for a clean load
    };
    const Case cases[] = {
        {R"({"type": "BoxCollider", "isTrigger": true})", ""},
        {R"({"type": "BoxCollider"})",
         "Level1/Goal: DestinationPointCheck: a destination needs a trigger collider"},
        {R"({"type": "LevelFullData"})",
         "Level1/Goal: DestinationPointCheck: a destination needs a trigger collider"},
    };
    Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collider);
        const std::string text = std::string(R"({"objects": [{"name": "Level1",
            "components": [{"type": "LevelFullData"}],
            "children": [{"name": "Goal", "components": [)") +
                                 c.collider + R"(, {"type": "DestinationPointCheck"}]}]}]})";
        Scene scene("Level");
        Json doc;
        std::string error;
        ASSERT_TRUE(SceneLoader::parse(text, "level.json", doc, error)) << error;
        const bool ok = SceneLoader::build(doc, "level.json", scene, error);
        if (*c.error) {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(ok) << error;
        const auto* data = scene.findByPath("Level1")->GetComponent<LevelFullData>();
        EXPECT_EQ(data->LeveL_Time, 6000);
        EXPECT_EQ(data->LevelReward, 1000);
        EXPECT_EQ(data->Level_Rings, 0);
        EXPECT_TRUE(data->DelayAiPlanes.empty());
    }
}

}  // namespace
}  // namespace sky::test
