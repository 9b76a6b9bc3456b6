// The help layer on a bare scene: every part it shows or hides is an
// object of its own, and a route volume is a trigger box the test drives.
#include "training/HelpManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/MyGamePrefs.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Partner.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "training/HelpObj.h"
#include "training/Hints.h"

namespace sky::test {
namespace {

// Every object field of the help layer, by name.
const char* const kParts[] = {
    "HelpCanvas",   "Btn_Brake",          "Panel_Altitude",  "Panel_Time",
    "ThrottleObj",  "Collectables_Obj",   "MapObj",          "HelpObj_Speed",
    "Btn_OkSpeed",  "HelpObj_Altitude",   "Btn_OkAltitude",  "HelpObj_Time",
    "Btn_OkTime",   "HelpObj_Radar",      "Btn_OkRadar",     "HelpObj_Stars",
    "Btn_OkStars",  "Throttle_Obj",       "HelpMObj",        "WaitHelp",
    "CollectHelp",  "CheckPOintHelp_obj", "LandingHelp_Obj", "StarsCollectHelp_Obj",
    "TiltHelp_Obj", "TiltSideHelp_Obj",
};
// Parts the scene shows from the start; lesson cards and hints start hidden.
bool shownAtStart(const std::string& name) {
    // Searching with rfind from position 0 is a prefix test, so both panels match. The other names
    // must match exactly: "ThrottleObj" is the lever and starts shown, while "Throttle_Obj"
    // belongs to a lesson and starts hidden.
    return name == "HelpCanvas" || name == "Btn_Brake" || name.rfind("Panel_", 0) == 0 ||
           name == "ThrottleObj" || name == "Collectables_Obj" || name == "MapObj";
}

// Builds a fresh help scene for a chosen training stage and level, then lets a test press buttons,
// pass volumes and step time by hand. A test that needs volumes must fill volumes_ before it calls
// load, because the scene builder reads the map while the scene loads.
class Help : public ::testing::Test {
protected:
    // Preferences outlive the scene, so they are wiped here to keep a stage or level from leaking
    // into the next test.
    ~Help() override { PlayerPrefs::DeleteAll(); }

    void load(int stage, int level = 1) {
        PlayerPrefs::DeleteAll();
        // Stage and level go in before the scene loads, so its components find them from their
        // first frame on.
        PlayerPrefs::SetInt(MyGamePrefs::Training, stage);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, level);
        // The time scale is global too; a lesson that stopped the game at 0 would otherwise leave
        // the next scene standing still.
        Time::setTimeScale(1);
        SceneManager::get().registerBuilder("HelpStand", [this](Scene& s, std::string&) {
            auto* h = s.createObject("HelpManager")->AddComponent<HelpManager>();
            h->Text_ToShow = {"Push the lever"};
            h->MainText = s.createObject("MainText")->AddComponent<Text>();
            for (const char* name : kParts) {
                GameObject* o = s.createObject(name);
                o->SetActive(shownAtStart(name));
                // The object is wired to the manager's field of the same name, so an entry in
                // kParts has to match the field letter for letter.
                Partner::setObject(h, name, o);
            }
            // 548 is the minimap's place on the screen; the tests compare mapX with it to tell
            // whether the map was moved away or brought back.
            h->MapObj->transform()->setLocalPosition(Vector3(548, 10, 0));
            for (const auto& [name, flag] : volumes_) {
                GameObject* v = s.createObject(name);
                v->AddComponent<BoxCollider>()->setIsTrigger(true);
                v->AddComponent<MeshRenderer>();
                auto* help = v->AddComponent<HelpObj>();
                // A volume with an empty flag keeps its defaults, which is how a tilt volume is
                // made.
                if (!flag.empty()) Partner::set(help, flag, true);
            }
            return true;
        });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("HelpStand", error)) << error;
        // Two frames run before the test body, so start-up work in the scene is done when the
        // first expectation is checked.
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(0.02f);
    }
    // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the float
    // quotient falls just under a whole number. Here 6.1 seconds become 305 frames of 0.02. These
    // are unscaled seconds: the frames run even at time scale 0.
    void seconds(float s) { frames(static_cast<int>(s / 0.02f + 0.5f)); }
    // Goes through the manager's static pointer, so load must have run first, and after a second
    // load it reads the new scene's parts.
    GameObject* part(const char* name) const { return Partner::getObject(HelpManager::myScript, name); }
    bool shown(const char* name) const { return part(name)->activeSelf(); }
    HelpManager& help() const { return *HelpManager::myScript; }
    float mapX() const { return part("MapObj")->transform()->localPosition().x; }
    // Passes the aeroplane's body (a collider tagged "Body") through a volume.
    void pass(const char* volume) {
        // The trigger handler is called directly, with no physics step or movement, so its effect
        // can be checked at once. Each call adds another body to the scene.
        GameObject* body = SceneManager::get().activeScene()->createObject("Body");
        body->setTag("Body");
        auto* c = body->AddComponent<BoxCollider>();
        GameObject* v = SceneManager::get().activeScene()->findByPath(volume);
        v->GetComponent<HelpObj>()->OnTriggerEnter(c);
    }

    std::map<std::string, std::string> volumes_;  // name -> kind flag ("" for a tilt volume)
    Engine engine;
};

// Stage 1 must take the parts away during loading, before any lesson call; stage 3 loads the same
// scene and must leave them as they were built.
TEST_F(Help, ATrainingRunHidesWhatItsLessonsRevealAndOtherRunsKeepTheDisplay) {
    load(1);
    EXPECT_FALSE(shown("Panel_Altitude"));
    EXPECT_FALSE(shown("Panel_Time"));
    EXPECT_FALSE(shown("ThrottleObj"));
    EXPECT_LT(mapX(), 0) << "the minimap waits off the screen";
    load(3);
    EXPECT_TRUE(shown("Panel_Altitude"));
    EXPECT_TRUE(shown("ThrottleObj"));
    EXPECT_FLOAT_EQ(mapX(), 548);
}

TEST_F(Help, TheFirstLessonsGoAltitudeTimeMinimapThrottle) {
    load(1);
    help().CheckHelp();
    // Only the altitude lesson is up.
    for (const char* name : kParts) {
        const std::string n = name;
        // The two prefixes select the cards and OK buttons of five lessons, ten names in all. Two
        // of them must be up and the other eight down, so a lesson opened too early fails here.
        if (n.rfind("HelpObj_", 0) == 0 || n.rfind("Btn_Ok", 0) == 0) {
            EXPECT_EQ(shown(name), n == "HelpObj_Altitude" || n == "Btn_OkAltitude") << n;
        }
    }
    EXPECT_TRUE(shown("Panel_Altitude"));

    // Each OK closes its lesson and opens the next.
    const struct {
        void (HelpManager::*ok)();
        const char* closes[2];
        const char* opens[3];
    } steps[] = {
        {&HelpManager::Show_TimeHelp,
         {"HelpObj_Altitude", "Btn_OkAltitude"},
         {"Panel_Time", "HelpObj_Time", "Btn_OkTime"}},
        {&HelpManager::Show_RadarHelp,
         {"HelpObj_Time", "Btn_OkTime"},
         {"HelpObj_Radar", "Btn_OkRadar", "Panel_Time"}},
        {&HelpManager::Show_Throttle,
         {"HelpObj_Radar", "Btn_OkRadar"},
         {"ThrottleObj", "Throttle_Obj", "HelpMObj"}},
    };
    // The rows must run in this order, since each closes what the step before it opened.
    // Panel_Time appears in two rows to check that a revealed panel stays when its lesson closes.
    for (const auto& step : steps) {
        (help().*step.ok)();
        for (const char* c : step.closes) EXPECT_FALSE(shown(c)) << c;
        for (const char* o : step.opens) EXPECT_TRUE(shown(o)) << o;
    }
    EXPECT_FLOAT_EQ(mapX(), 548) << "the minimap lesson slid it in";
    EXPECT_EQ(help().MainText->text, "Push the lever");
    // Dismissing the last lesson takes down its card and message but leaves the lever it revealed.
    help().Off_HelpThrottle();
    EXPECT_FALSE(shown("Throttle_Obj"));
    EXPECT_FALSE(shown("HelpMObj"));
    EXPECT_TRUE(shown("ThrottleObj"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the first lessons never stop the game";
}

TEST_F(Help, AnEmptyThrottleMessageShowsNothing) {
    load(1);
    help().Text_ToShow.clear();
    // The old text is planted so that the check proves it was overwritten, not merely empty from
    // the start.
    help().MainText->text = "old";
    help().Show_Throttle();
    EXPECT_EQ(help().MainText->text, "");
}

TEST_F(Help, TheStarsLessonHoldsTheGameStillUntilItsOk) {
    load(2);
    help().CheckHelp();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(shown("HelpObj_Stars"));
    EXPECT_FALSE(shown("ThrottleObj"));
    help().OnWait_Help();
    // These 500 frames pass at time scale 0, far beyond the hint's six seconds, yet it must stay.
    // Once StartPlaying sets the scale back to 1, 6.1 seconds are enough to hide it.
    seconds(10);
    EXPECT_TRUE(shown("WaitHelp")) << "timed hides wait while the game stands still";
    help().StartPlaying();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(shown("ThrottleObj"));
    EXPECT_FALSE(shown("HelpObj_Stars"));
    seconds(6.1f);
    EXPECT_FALSE(shown("WaitHelp"));
}

TEST_F(Help, PastTheTrainingTheWholeDisplayShowsAtOnce) {
    load(5);
    // One panel is hidden and the map moved off its place first, so CheckHelp has something to
    // restore; on the untouched scene these checks would pass without it.
    part("Panel_Time")->SetActive(false);
    part("MapObj")->transform()->setLocalPosition(Vector3(0, 10, 0));
    help().CheckHelp();
    for (const char* p : {"Panel_Altitude", "Panel_Time", "ThrottleObj", "Collectables_Obj"})
        EXPECT_TRUE(shown(p)) << p;
    EXPECT_FLOAT_EQ(mapX(), 548);
    EXPECT_FALSE(shown("HelpObj_Altitude"));
}

TEST_F(Help, EachRouteVolumeRaisesItsHintOnceAndHidesItOnTime) {
    volumes_ = {{"Wait", "WaitHelp"},     {"Collect", "CollectHelp"},   {"Check", "CheckpointHelp"},
                {"Landing", "Speedhelp"}, {"Landed", "landingOffhelp"}, {"Tilt", ""}};
    load(1);
    std::vector<std::string> lines;
    // The sink writes into the local list by reference, so it has to be removed before the test
    // returns.
    const int sink = Log::addSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
    const struct {
        const char* volume;
        const char* hint;   // shown at once (null: none)
        float hiddenAfter;  // seconds; 0: stays
        bool rendererOff;
    } cases[] = {
        {"Wait", "WaitHelp", 6, false},           {"Collect", "CollectHelp", 6, false},
        {"Check", "CheckPOintHelp_obj", 3, true}, {"Landing", "StarsCollectHelp_Obj", 3, true},
        {"Tilt", "TiltHelp_Obj", 0, true},
    };
    for (const auto& c : cases) {
        const std::size_t before = lines.size();
        pass(c.volume);
        EXPECT_TRUE(shown(c.hint)) << c.volume;
        auto* v = SceneManager::get().activeScene()->findByPath(c.volume);
        EXPECT_EQ(v->GetComponent<MeshRenderer>()->enabled(), !c.rendererOff) << c.volume;
        // The size check makes sure the line came from this pass; without it, a "comingtimes" left
        // by an earlier volume would count.
        EXPECT_EQ(lines.size() > before && lines.back() == "comingtimes", c.rendererOff) << c.volume;
        if (c.hiddenAfter > 0) {
            // Both sides of the deadline are checked: a six-second hint must still be up at 5.9
            // seconds and be gone at 6.1.
            seconds(c.hiddenAfter - 0.1f);
            EXPECT_TRUE(shown(c.hint)) << c.volume;
            seconds(0.2f);
            EXPECT_FALSE(shown(c.hint)) << c.volume;
            // Fired once: a second pass raises nothing.
            pass(c.volume);
            EXPECT_FALSE(shown(c.hint)) << c.volume;
        }
    }
    EXPECT_TRUE(shown("LandingHelp_Obj")) << "the landing hint stays until the runway";
    // This volume is kept out of the table because it takes a hint down instead of raising one.
    pass("Landed");
    EXPECT_FALSE(shown("LandingHelp_Obj"));
    Log::removeSink(sink);
}

// Same volume as the tilt case above, but on level 2. The renderer going off and the cleared
// Is_OnlyOnce show that it did fire, so the missing hint comes from the level.
TEST_F(Help, AVolumeWithNoKindOnLevelTwoFiresButShowsNoTiltHint) {
    volumes_ = {{"Tilt", ""}};
    load(1, 2);
    pass("Tilt");
    EXPECT_FALSE(shown("TiltHelp_Obj"));
    EXPECT_FALSE(
        SceneManager::get().activeScene()->findByPath("Tilt")->GetComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(SceneManager::get().activeScene()->findByPath("Tilt")->GetComponent<HelpObj>()->Is_OnlyOnce);
}

TEST_F(Help, TheSideTiltHintShowsOnceEightSecondsAfterTheFirstClimbAboveTwoHundred) {
    load(1);
    help().On_Tilt();
    ASSERT_TRUE(shown("TiltHelp_Obj"));
    help().OFF_Tilt();  // the game manager, every frame above 200
    EXPECT_FALSE(shown("TiltHelp_Obj"));
    seconds(4);
    // Counted from the first call, this one falls at 4 seconds and the next check at 8.1. Had it
    // restarted the wait, the hint would not be due until 12 and that check would fail.
    help().OFF_Tilt();  // still up there, and again after dropping and climbing: no second schedule
    seconds(4.1f);
    EXPECT_TRUE(shown("TiltSideHelp_Obj"));
    seconds(3.0f);
    EXPECT_FALSE(shown("TiltSideHelp_Obj"));
    help().OFF_Tilt();
    seconds(12);
    EXPECT_FALSE(shown("TiltSideHelp_Obj"));
}

// Both volumes share one hint object. The first pass sets a hide for second 3 and the second pass
// comes at second 1; at 3.1 the hint is already gone, though the second had only 2.1 seconds.
TEST_F(Help, TheFirstHideOfTwoCheckpointHintsHidesTheSecondsToo) {
    volumes_ = {{"Check1", "CheckpointHelp"}, {"Check2", "CheckpointHelp"}};
    load(1);
    pass("Check1");
    seconds(1);
    pass("Check2");
    seconds(2.1f);
    EXPECT_FALSE(shown("CheckPOintHelp_obj"));
}

TEST_F(Help, TheHelpLayerGoesWithTheEndOfTheFlight) {
    load(1);
    help().off_TotalHelp();
    EXPECT_FALSE(shown("HelpCanvas"));
}

TEST_F(Help, TheTipPicksEachHintOfTheListAndAnEmptyListShowsNothing) {
    load(5);
    GameObject* o = SceneManager::get().activeScene()->createObject("Tip");
    auto* h = o->AddComponent<Hints>();
    h->Text_Hint = o->AddComponent<Text>();
    h->HintsText = {"a", "b", "c"};
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i) {
        h->SetHint();
        seen[h->Text_Hint->text]++;
    }
    EXPECT_EQ(seen.size(), 3u);
    // An even random pick gives about 100 of each in 300 draws, with a spread of about 8, so a
    // floor of 60 catches a neglected hint without failing by chance.
    for (const auto& [text, n] : seen) EXPECT_GT(n, 60) << text;
    // The text still holds the last hint drawn, so the empty result shows that SetHint clears it
    // when there is nothing to pick.
    h->HintsText.clear();
    h->SetHint();
    EXPECT_EQ(h->Text_Hint->text, "");
}

}  // namespace
}  // namespace sky::test
