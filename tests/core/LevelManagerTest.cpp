#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/LevelFullData.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "core/Phase_Tween.h"
#include "core/SelectCountryManager.h"
#include "core/StartCountryManger.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "flight/AeroplaneController.h"
#include "flight/WheelBreakNew.h"

namespace sky::test {

// Stand-in for the mission module's landing probe: the two values the level run reads.
class WheelGroundCheck : public Component {
public:
    bool Is_OnGround = false;
    std::string GroundName;
    // Both values are read by name, so these strings must stay as they are even if the members are
    // renamed.
    static void Describe(TypeInfo<WheelGroundCheck>& t) {
        t.field("Is_OnGround", &WheelGroundCheck::Is_OnGround)
            .field("GroundName", &WheelGroundCheck::GroundName);
    }
};
SKY_COMPONENT(WheelGroundCheck)

// Stand-in for the tutorial layer: the brake button the level run shows.
class HelpManager : public Component {
public:
    GameObject* Btn_Brake = nullptr;
    static void Describe(TypeInfo<HelpManager>& t) { t.field("Btn_Brake", &HelpManager::Btn_Brake); }
};
SKY_COMPONENT(HelpManager)

namespace {

// Collects log lines for as long as the object lives. Where it is declared therefore decides what
// it sees: it has to stand before the load or call whose messages are wanted.
class Lines {
public:
    Lines() {
        // The sink keeps a pointer to this object, so an instance must stay where it was made; a
        // copy would not receive lines, and its destructor would remove the original's sink.
        id_ = Log::addSink([this](LogLevel, std::string_view t) { all.emplace_back(t); });
    }
    ~Lines() { Log::removeSink(id_); }
    bool has(std::string_view text) const {
        // Looks for a part of a line, so a test can name the telling words of a warning without
        // its full wording.
        for (const auto& l : all)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> all;

private:
    int id_ = 0;
};

// A gameplay scene cut down to what the level run touches: two aeroplane
// templates under an inactive holder, one country with `levels` start points
// and level holders, a game manager, a defeat page and a landing probe.
struct Layout {
    int levels = 3;
    std::vector<int> ringsInLevel;  // TotalRingsInLevel and each holder's Level_Rings
};

class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        // A stage of 5 means outside training. The training tests store 1 instead, and where the
        // start point matters they do so before loading.
        PlayerPrefs::SetInt(MyGamePrefs::Training, 5);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Theme, 1);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 1);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Flight, 1);
        StartCountryManger::StoredIndex = 0;
        SelectCountryManager::CountryIndex = 0;
        Phase_Tween::ComingFromPlayArea = false;
    }
    void TearDown() override { PlayerPrefs::DeleteAll(); }

    // Can be called repeatedly in one test, each time giving a new scene and a new manager. The
    // scene name is a parameter because progress is counted only in the gameplay scene.
    void load(const Layout& layout = {}, const std::string& sceneName = "GameplayEurope") {
        SceneManager::get().registerBuilder(sceneName, [layout](Scene& s, std::string&) {
            GameObject* flights = s.createObject("Flights");
            // Keeps both templates dormant, so only the copy the manager takes out of this holder
            // flies.
            flights->SetActive(false);
            std::vector<GameObject*> templates;
            for (int i = 1; i <= 2; ++i) {
                GameObject* p = s.createObject("Plane" + std::to_string(i), flights->transform());
                p->AddComponent<Rigidbody>()->setUseGravity(false);
                p->AddComponent<AeroplaneController>();
                templates.push_back(p);
            }
            GameObject* starts = s.createObject("LevelPos0");
            GameObject* levels = s.createObject("CountryLevelObj0");
            for (int i = 0; i < layout.levels; ++i) {
                GameObject* start = s.createObject("Start" + std::to_string(i + 1), starts->transform());
                // The start points lie at x = 100, 200, 300 and so on, which lets a test read the
                // chosen level from the aeroplane's position.
                start->transform()->setLocalPosition(Vector3(100.0f * (i + 1), 0, 0));
                start->SetActive(false);
                GameObject* level = s.createObject("Level" + std::to_string(i + 1), levels->transform());
                // A ring list shorter than the number of levels gives the remaining levels 0
                // rings, so an empty list describes a scene without any.
                level->AddComponent<LevelFullData>()->Level_Rings =
                    i < static_cast<int>(layout.ringsInLevel.size()) ? layout.ringsInLevel[i] : 0;
                level->SetActive(false);
            }
            GameObject* defeat = s.createObject("Defeat_Page");
            Text* message = s.createObject("Message", defeat->transform())->AddComponent<Text>();
            defeat->SetActive(false);
            s.createObject("GameManager")->AddComponent<GameManager>();
            s.createObject("Probe")->AddComponent<WheelGroundCheck>();
            GameObject* brake = s.createObject("Btn_Brake");
            brake->SetActive(false);
            s.createObject("Help")->AddComponent<HelpManager>()->Btn_Brake = brake;
            GameObject* helpPos = s.createObject("HelpPos");
            // The ordinary starts all have z = 0, so z = -500 identifies the training start
            // without doubt.
            helpPos->transform()->setLocalPosition(Vector3(0, 0, -500));
            GameObject* training = s.createObject("Training1");
            training->AddComponent<LevelFullData>()->LeveL_Time = 45;
            training->SetActive(false);
            GameObject* skip = s.createObject("Skip_btn");

            auto* lm = s.createObject("LevelManager")->AddComponent<LevelManager>();
            lm->Flights = templates;
            lm->LevelPos = {starts};
            lm->CountryLevelObj = {levels};
            lm->TotalRingsInLevel = layout.ringsInLevel;
            lm->Defeat_Page = defeat;
            lm->DefeatMeassageTxt = message;
            lm->HelpPos = helpPos;
            lm->HelpLevels = {training};
            lm->Skip_btn = skip;
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow(sceneName, error)) << error;
        // The aeroplane is placed and the static pointer is set by the time this frame has run, so
        // the tests can use both straight after load.
        engine.runFrame(0.02f);
        lm = LevelManager::myScript;
        ASSERT_NE(lm, nullptr);
    }
    void seconds(float s) {
        // Rounding keeps the exact number of frames when the division lands slightly under a whole
        // number.
        for (int i = 0; i < static_cast<int>(std::round(s / 0.02f)); ++i) engine.runFrame(0.02f);
    }
    AeroplaneController* plane() const { return LevelManager::MyPlayer->GetComponent<AeroplaneController>(); }
    WheelGroundCheck* probe() const { return GameObject::Find("Probe")->GetComponent<WheelGroundCheck>(); }
    GameManager::GameState state() const { return GameManager::myScript->MyGameState; }

    Engine engine;
    std::string error;
    LevelManager* lm = nullptr;
};

// ---- Level progress ------------------------------------------------------

TEST_F(LevelManagerTest, WinningAdvancesTheCountryLevelCountOnlyFromItsFrontier) {
    struct Case {
        // The stored open-level count before the win and the level just flown. Progress moves only
        // when the two are equal.
        int country, count, level;
        int expectCount;
        const char* unlocked;  // country flag expected to be set, or null
    };
    // Country 0 with 5 open levels stays at 5 after level 3 and goes to 6 after level 5. When the
    // new count reaches 9, the next country's flag is set as well, unless the country is the last
    // one, index 9.
    const Case cases[] = {
        {0, 5, 3, 5, nullptr},         // replaying an older level changes nothing
        {0, 5, 5, 6, nullptr},         // winning the newest open level opens the next
        {0, 8, 8, 9, "France"},        // the ninth open level opens the next country
        {4, 9, 9, 10, "Switzerland"},  // also past the ninth
        {8, 8, 8, 9, "Sweden"},        // the ninth country opens the tenth
        {9, 1, 1, 2, nullptr},         // the tenth counts its levels under "w10"
        {9, 8, 8, 9, nullptr},         // and has no country after it
    };
    // One scene serves the whole table, because a row changes only stored values and the manager's
    // level field.
    load({10, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE("country " + std::to_string(c.country) + " count " + std::to_string(c.count) +
                     " level " + std::to_string(c.level));
        PlayerPrefs::DeleteAll();
        // The wipe above also removed the training stage, and the win must be treated as an
        // ordinary one.
        PlayerPrefs::SetInt(MyGamePrefs::Training, 5);
        // Progress is booked under this index. The scene's levels are picked by
        // SelectCountryManager::CountryIndex, which stays 0 throughout, so the rows need no levels
        // for their own countries.
        StartCountryManger::StoredIndex = c.country;
        PlayerPrefs::SetInt(MyGamePrefs::Unlocked_Levels_inCountry[c.country], c.count);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, c.level);
        // The manager took level 1 when the scene loaded, and the win is judged by this field
        // rather than by the preference.
        lm->Selected_Level = c.level;  // the level flown
        lm->CheckLevelComplete_Stuff();
        EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Unlocked_Levels_inCountry[c.country]), c.expectCount);
        // With no expected flag the right-hand side is false for each key, so the check also
        // catches a country opened by mistake.
        for (const char* key : MyGamePrefs::CountryData)
            EXPECT_EQ(PlayerPrefs::HasKey(key), c.unlocked && std::string(key) == c.unlocked) << key;
        // No other country's level count is touched.
        for (int other = 0; other < static_cast<int>(MyGamePrefs::Unlocked_Levels_inCountry.size());
             ++other) {
            if (other == c.country) continue;
            EXPECT_FALSE(PlayerPrefs::HasKey(MyGamePrefs::Unlocked_Levels_inCountry[other]))
                << MyGamePrefs::Unlocked_Levels_inCountry[other];
        }
        EXPECT_TRUE(Phase_Tween::ComingFromPlayArea);
    }
}

TEST_F(LevelManagerTest, TrainingWinWritesTheStageAndNoProgress) {
    load();
    PlayerPrefs::SetInt(MyGamePrefs::Training, 1);
    PlayerPrefs::SetInt("w1", 8);
    // Level 8 with 8 open levels is the win that opens France outside training, so the unchanged
    // values prove that the training branch came first.
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 8);
    lm->CheckLevelComplete_Stuff();
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Training), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("w1"), 8);
    EXPECT_FALSE(PlayerPrefs::HasKey("France"));
    EXPECT_FALSE(Phase_Tween::ComingFromPlayArea);
}

TEST_F(LevelManagerTest, ProgressOnlyCountsInTheGameplayScene) {
    // Count and level are both 2, which would advance to 3 in the gameplay scene; the scene name
    // is what prevents it.
    load({}, "TestRange");
    PlayerPrefs::SetInt("w1", 2);
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 2);
    lm->CheckLevelComplete_Stuff();
    EXPECT_EQ(PlayerPrefs::GetInt("w1"), 2);
}

// ---- Landings ------------------------------------------------------------

TEST_F(LevelManagerTest, LandingCompletesOnlyOnTheLevelsSurfaceAtRest) {
    struct Case {
        int theme, level;
        const char* ground;
        float speed;
        bool onGround;
        bool completes;
    };
    // Each completing row has neighbours that change one condition: the wrong surface, a speed
    // still reading 1, no ground contact, or a level that does not end by landing. The speed is
    // compared as a whole number, so 0.9 counts as standing and 1.0 does not.
    const Case cases[] = {
        {2, 7, "Ship2", 0.0f, true, true},     {2, 7, "Ship1", 0.0f, true, false},
        {2, 7, "Ship2", 0.9f, true, true},  // truncates to 0: stopped
        {2, 7, "Ship2", 1.0f, true, false},    {2, 7, "Ship2", 0.0f, false, false},
        {2, 6, "Ship1", 0.0f, true, true},     {2, 10, "Ship2", 0.0f, true, true},
        {2, 3, "Ship2", 0.0f, true, false},  // other levels never complete by landing
        {3, 2, "Runway2", 0.0f, true, true},   {3, 10, "Runway1", 0.0f, true, true},
        {3, 10, "Runway2", 0.0f, true, false}, {3, 9, "Ship1", 0.0f, true, true},
        {3, 5, "Runway1", 0.0f, true, false},  {3, 5, "Runway2", 0.0f, true, false},
        {1, 2, "Runway2", 0.0f, true, false},  // theme 1 ends at destinations only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("theme " + std::to_string(c.theme) + " level " + std::to_string(c.level) + " on " +
                     c.ground);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Theme, c.theme);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, c.level);
        // Loading follows the two preference writes because the manager picks theme and level
        // during the load. Ten levels are needed for the rows with level 10, which would otherwise
        // fall back to level 1.
        load({10, {}});
        lm->AssignLevelTask();
        plane()->setEnabled(false);  // hold the measured speed where the case puts it
        plane()->ForwardSpeed = c.speed;
        probe()->Is_OnGround = c.onGround;
        probe()->GroundName = c.ground;
        engine.runFrame(0.02f);
        EXPECT_EQ(state() == GameManager::GameState::AtLevelC, c.completes);
    }
}

TEST_F(LevelManagerTest, NoLandingCountsOnceTheFlightIsOver) {
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Theme, 2);
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 7);
    load({10, {}});
    lm->AssignLevelTask();
    plane()->setEnabled(false);
    plane()->ForwardSpeed = 0;
    // Theme 2, level 7 at rest on "Ship2" is a completing row of the table above, so the lost
    // state alone has to hold the landing back.
    GameManager::myScript->MyGameState = GameManager::GameState::AtLevelF;
    probe()->Is_OnGround = true;
    probe()->GroundName = "Ship2";
    // A completion marks the level about 3 s after it is accepted, so a single frame would not be
    // enough to rule one out.
    seconds(4);
    EXPECT_FALSE(lm->Is_LevelCompleted);
}

TEST_F(LevelManagerTest, ThemeOneShowsTheBrakeButtonExactlyWhileOnTheGround) {
    load();
    lm->AssignLevelTask();
    GameObject* brake = GameObject::Find("Help")->GetComponent<HelpManager>()->Btn_Brake;
    // Ends on true again so that the button must come back after being hidden, not merely start
    // out visible.
    for (bool onGround : {true, false, true}) {
        probe()->Is_OnGround = onGround;
        engine.runFrame(0.02f);
        EXPECT_EQ(brake->activeSelf(), onGround);
    }
    EXPECT_EQ(state(), GameManager::GameState::AtInGame);
}

// ---- Training --------------------------------------------------------------

TEST_F(LevelManagerTest, TrainingStartsAtItsOwnPointWithoutBoarding) {
    PlayerPrefs::SetInt(MyGamePrefs::Training, 1);
    load();
    EXPECT_NEAR(LevelManager::MyPlayer->transform()->position().z, -500.0f, 1e-3f);
    // In training this starts the task at once: the level counts as started and the skip control
    // is hidden without SkipIntro being called.
    lm->StartBusScene();
    EXPECT_TRUE(lm->Is_LevelStarted);
    EXPECT_FALSE(lm->Skip_btn->activeSelf());
    ASSERT_NE(lm->_LFULLDATA, nullptr);
    EXPECT_EQ(lm->_LFULLDATA->gameObject()->name(), "Training1");
    EXPECT_TRUE(lm->_LFULLDATA->gameObject()->activeSelf());
    // Checked a second time because starting the task must not move the aeroplane to an ordinary
    // level's start.
    EXPECT_NEAR(LevelManager::MyPlayer->transform()->position().z, -500.0f, 1e-3f);
}

TEST_F(LevelManagerTest, OutsideTrainingTheStartShowsTheSkipControl) {
    load();
    lm->StartBusScene();
    EXPECT_TRUE(lm->Skip_btn->activeSelf());
    // The level does not run while the intro is showing; SkipIntro is the step that ends it and
    // assigns the task.
    EXPECT_FALSE(lm->Is_LevelStarted);
    lm->SkipIntro();
    EXPECT_FALSE(lm->Skip_btn->activeSelf());
    EXPECT_TRUE(lm->Is_LevelStarted);
    EXPECT_EQ(lm->_LFULLDATA->gameObject()->name(), "Level1");
}

// ---- Completion and mid-stations -----------------------------------------

// The stop at a mid-station holds the wheel brakes every frame; the release
// after its boarding lets them go, so the journey does not go on braked.
TEST_F(LevelManagerTest, ReleasingTheAeroplaneAfterAStopFreesItsWheels) {
    load();
    lm->AssignLevelTask();
    LevelManager::MyPlayer->AddComponent<WheelBreakNew>();
    engine.runFrame(0.02f);
    // The flag stands for the stop itself. The next frame turns it into pressed wheel brakes, so
    // both have to be cleared on release.
    lm->ApplyBrakes = true;
    engine.runFrame(0.02f);
    ASSERT_TRUE(WheelBreakNew::Is_BreakPressing);
    lm->StopPlane();
    // Clearing only the static brake state would not last, since a set ApplyBrakes presses it
    // again on the following frame. That is what the final frame of this test checks.
    lm->StartPlane();
    EXPECT_FALSE(lm->ApplyBrakes);
    EXPECT_FALSE(WheelBreakNew::Is_BreakPressing);
    EXPECT_FALSE(LevelManager::MyPlayer->GetComponent<Rigidbody>()->isKinematic());
    engine.runFrame(0.02f);
    EXPECT_FALSE(WheelBreakNew::Is_BreakPressing) << "nothing brakes them again";
}

TEST_F(LevelManagerTest, CompletionRunsItsTimedStepsOnce) {
    // One open level and level 1 flown put the win at the frontier, so the single completion
    // should raise the count to 2; a second run of the step would not go unnoticed in the log
    // count.
    PlayerPrefs::SetInt("w1", 1);
    Lines lines;
    load();
    lm->AssignLevelTask();
    lm->LevelComplete_Call();
    EXPECT_EQ(state(), GameManager::GameState::AtLevelC);
    EXPECT_TRUE(lm->ApplyBrakes);
    // The completion step is due at 3 s: 2.9 s is just before it and the next 0.2 s takes the run
    // just past it.
    seconds(2.9f);
    EXPECT_FALSE(lm->Is_LevelCompleted);
    seconds(0.2f);
    EXPECT_TRUE(lm->Is_LevelCompleted);
    // Brings the total to 6.1 s, beyond the 5 s stop, and gives a repeated completion time to
    // appear in the log.
    seconds(3);
    EXPECT_TRUE(LevelManager::MyPlayer->GetComponent<Rigidbody>()->isKinematic());  // stopped after 5 s
    EXPECT_EQ(std::count(lines.all.begin(), lines.all.end(), "Level Completed"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("w1"), 2);
}

TEST_F(LevelManagerTest, FinalDestinationDemandsAllRingsAndIgnoresAnOpenOffer) {
    load({3, {4, 4, 4}});
    lm->AssignLevelTask();
    // Three of four rings is one short, so the outcome depends only on whether the call is taken
    // up.
    lm->CollectedRings = 3;
    // A raised flag means a continue offer is open. Reaching the destination is then ignored,
    // neither won nor lost, until the flag is cleared and the call is made again.
    LevelManager::Lfailed = true;
    lm->LevelComplete_Call();
    EXPECT_FALSE(lm->Defeat_Page->activeSelf());
    LevelManager::Lfailed = false;
    lm->LevelComplete_Call();
    EXPECT_TRUE(lm->Defeat_Page->activeSelf());
    EXPECT_EQ(lm->DefeatMeassageTxt->text, "Oops.. you have missed some stars");
    // The flight is lost: it stays lost.
    EXPECT_EQ(state(), GameManager::GameState::AtLevelF);
}

TEST_F(LevelManagerTest, MidStationNeedsHalfTheRingsWhenTheLevelHasAny) {
    struct Case {
        int rings, collected;
        bool ok;
    };
    // An odd total shows that the half is not rounded down: of 5 rings, 3 pass but 2 do not, since
    // half is 2.5. A level with 0 rings passes without a count.
    for (const Case& c :
         {Case{0, 0, true}, Case{10, 5, true}, Case{10, 4, false}, Case{5, 3, true}, Case{5, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.collected) + " of " + std::to_string(c.rings));
        load({3, {c.rings, c.rings, c.rings}});
        lm->AssignLevelTask();
        lm->CollectedRings = c.collected;
        lm->MidDestination_check();
        EXPECT_TRUE(lm->ApplyBrakes);
        EXPECT_EQ(lm->Defeat_Page->activeSelf(), !c.ok);
        // Just over the 1 s after which a successful stop freezes the aeroplane, and well before
        // the 5 s of a failed one, so the kinematic flag tells the two apart.
        seconds(1.1f);
        // A stop at a station freezes the aeroplane after 1 s; a failed one after 5 s.
        EXPECT_EQ(LevelManager::MyPlayer->GetComponent<Rigidbody>()->isKinematic(), c.ok);
    }
}

TEST_F(LevelManagerTest, DefeatMessageFollowsTheReason) {
    for (auto [reason, text] :
         {std::pair<const char*, const char*>{"Crashed", "Oops...your flight was crashed"},
          {"notcollected", "Oops.. you have missed some stars"},
          {"TimeOut", "Oops..Time is out"},
          {"Try Again", "as authored"}}) {
        load();
        // Set by hand so that the unknown reason in the last row can be seen to leave the text
        // alone while the page still opens.
        lm->DefeatMeassageTxt->text = "as authored";
        lm->Defeat_In(reason);
        EXPECT_EQ(lm->DefeatMeassageTxt->text, text) << reason;
        EXPECT_TRUE(lm->Defeat_Page->activeSelf());
    }
}

// ---- Set-up and stored selections the scene cannot hold ------------------

TEST_F(LevelManagerTest, PlacesACopyOfTheChosenTemplateOnTheLevelStart) {
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 2);
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Flight, 2);
    load();
    GameObject* player = LevelManager::MyPlayer;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name(), "Plane2");
    EXPECT_TRUE(player->activeInHierarchy());
    // The copy must leave the templates' holder: under that inactive parent it would not be active
    // in the hierarchy and could not fly.
    EXPECT_EQ(player->transform()->parent(), nullptr);
    // Level 2 starts at x = 100 * 2 = 200.
    EXPECT_NEAR(player->transform()->position().x, 200.0f, 1e-3f);
    EXPECT_FALSE(player->GetComponent<Rigidbody>()->isKinematic());
    lm->AssignLevelTask();
    EXPECT_TRUE(lm->Is_LevelStarted);
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::PlayingLevel), 2);
    EXPECT_TRUE(GameObject::Find("CountryLevelObj0/Level2") != nullptr);
}

TEST_F(LevelManagerTest, SelectionOutsideTheSceneFallsBackToTheFirstEntry) {
    struct Case {
        int level, flight, theme, country;
        const char* warning;
    };
    // Each row spoils a single selection with a value below or above what exists, and keeps the
    // others valid, so the warning names the right one. The scene has 3 levels, 2 aeroplanes and 1
    // country.
    const Case cases[] = {
        {0, 1, 1, 0, "level 0 is not in this scene"},
        {999, 1, 1, 0, "level 999 is not in this scene"},
        {1, 999, 1, 0, "aeroplane 999 is not in this scene"},
        {1, 0, 1, 0, "aeroplane 0 is not in this scene"},
        {1, 1, 0, 0, "theme 0 does not exist"},
        {1, 1, 999, 0, "theme 999 does not exist"},
        {1, 1, 1, 9, "country 9 has no levels in this scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, c.level);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Flight, c.flight);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Theme, c.theme);
        SelectCountryManager::CountryIndex = c.country;
        // Declared before the load because the warnings come while the scene starts, and inside
        // the loop so that an earlier row's warning cannot satisfy this one.
        Lines lines;
        load();
        EXPECT_TRUE(lines.has(c.warning));
        EXPECT_EQ(lm->Selected_Level, 1);
        EXPECT_EQ(lm->Selected_Flight, 1);
        EXPECT_EQ(lm->Selected_Theme, 1);
        EXPECT_EQ(LevelManager::MyPlayer->name(), "Plane1");
        EXPECT_NEAR(LevelManager::MyPlayer->transform()->position().x, 100.0f, 1e-3f);
        // The fallback must leave a playable level, so the run is taken through the intro to a
        // started task instead of stopping at the corrected numbers.
        lm->StartBusScene();
        lm->SkipIntro();
        EXPECT_NE(lm->_LFULLDATA, nullptr);
        EXPECT_TRUE(lm->Is_LevelStarted);
    }
}

TEST_F(LevelManagerTest, ProgressOfACountryWithoutLevelCountIsWrittenNowhere) {
    load();
    // One past the last country, one before the first, and a value far outside, since the index is
    // checked at both ends.
    for (int country : {10, -1, 99}) {
        SCOPED_TRACE(country);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(MyGamePrefs::Training, 5);
        // With each count at 8 and level 8 flown, a win booked under any valid country would raise
        // its count to 9, so an index pulled back into range instead of rejected would be seen.
        for (const char* key : MyGamePrefs::Unlocked_Levels_inCountry) PlayerPrefs::SetInt(key, 8);
        StartCountryManger::StoredIndex = country;
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 8);
        lm->Selected_Level = 8;
        Lines lines;
        lm->CheckLevelComplete_Stuff();
        EXPECT_TRUE(lines.has("country " + std::to_string(country) + " has no level count"));
        for (const char* key : MyGamePrefs::Unlocked_Levels_inCountry)
            EXPECT_EQ(PlayerPrefs::GetInt(key), 8) << key;
        for (const char* key : MyGamePrefs::CountryData) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    }
}

// A stored level the scene cannot hold is flown as level 1, and it is level 1
// that counts: replaying it with three levels open moves nothing on.
TEST_F(LevelManagerTest, ProgressCountsTheLevelFlownNotTheStoredOne) {
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 999);
    PlayerPrefs::SetInt("w1", 3);
    load();
    ASSERT_EQ(lm->Selected_Level, 1);
    // Level 1 is compared with the 3 open levels and is not the newest, so the count stays at 3.
    // The preference still says 999 at this point, which is why the manager's own field must be
    // used.
    lm->CheckLevelComplete_Stuff();
    EXPECT_EQ(PlayerPrefs::GetInt("w1"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("France"));
}

}  // namespace
}  // namespace sky::test
