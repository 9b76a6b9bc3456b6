#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/AdPageEvent.h"
#include "core/AdRewardVideo.h"
#include "core/GameManager.h"
#include "core/LevelFullData.h"
#include "core/LevelManager.h"
#include "core/LoadingManager.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "engine/scene/Partner.h"
#include "core/SelectCountryManager.h"
#include "core/StartCountryManger.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flight/AeroplaneController.h"

namespace sky::test {
namespace {

// Stand-ins for the mission world's partners, with the fields and operations
// the game manager reaches by name.
class TimerScript : public Component {
public:
    float TimerTimeInSec = 0;
    bool Is_Stop = true;
    // The strings are the contract: the game manager finds these members by name, so a renamed
    // string here would cut the link even though the code still compiles.
    static void Describe(TypeInfo<TimerScript>& t) {
        t.field("TimerTimeInSec", &TimerScript::TimerTimeInSec).field("Is_Stop", &TimerScript::Is_Stop);
    }
};

// The crash probe's camera lift: it rises for 1 s and then reports the
// defeat with its reason, once per lift, as the real one does.
class GroundCheck : public Component {
public:
    std::string DefeatReason = "Crashed";
    std::vector<std::string> calls;
    bool reported = false;
    void OrbitCamY() {
        calls.push_back("OrbitCamY");
        // The delayed call is named by a string too, so it has to match the operation registered
        // in Describe.
        Invoke("SetOrbitCam", 1.0f);
    }
    void OrbitCamYTimeOut() {
        calls.push_back("OrbitCamYTimeOut");
        // The new reason stays on the component after the lift. A later plain OrbitCamY does not
        // set it back, which is the situation the crash-after-time-out test reproduces.
        DefeatReason = "TimeOut";
        Invoke("SetOrbitCam", 1.0f);
    }
    void SetOrbitCam() {
        calls.push_back("SetOrbitCam");
        // The call is recorded before this guard, so a test can still see a second lift ending,
        // while the defeat is passed on just once per component.
        if (reported) return;
        reported = true;
        LevelManager::myScript->Defeat_In(DefeatReason);
    }
    void ContinuePlay() { calls.push_back("ContinuePlay"); }
    static void Describe(TypeInfo<GroundCheck>& t) {
        t.field("DefeatReason", &GroundCheck::DefeatReason)
            .operation("OrbitCamY", &GroundCheck::OrbitCamY)
            .operation("OrbitCamYTimeOut", &GroundCheck::OrbitCamYTimeOut)
            .operation("SetOrbitCam", &GroundCheck::SetOrbitCam)
            .operation("ContinuePlay", &GroundCheck::ContinuePlay);
    }
};

class PlayArea_Tween : public Component {
public:
    // Counts the calls instead of keeping a flag, so that a test can tell one play-area exit from
    // two.
    int outs = 0;
    void PlayArea_Out() { ++outs; }
    static void Describe(TypeInfo<PlayArea_Tween>& t) {
        t.operation("PlayArea_Out", &PlayArea_Tween::PlayArea_Out);
    }
};

}  // namespace

SKY_COMPONENT(TimerScript)
SKY_COMPONENT(GroundCheck)
SKY_COMPONENT(PlayArea_Tween)

namespace {

// Tallies the ad page events. The members are static so that record can serve as the handler
// without an object; the counts therefore last from test to test until SetUp clears them.
struct Pages {
    static inline int preLF = 0, lf = 0;
    static void record(AdPageEvent::PageType page, int, int) {
        // The comparison yields 0 or 1, so a matching page adds one and other page types leave
        // both counts alone.
        preLF += page == AdPageEvent::PageType::PreLF;
        lf += page == AdPageEvent::PageType::LF;
    }
};

// Kept an aggregate so that a test can write load({12}) for twelve rings or load({0, false}) for
// no rings and no probe.
struct Flight {
    int rings = 0;      // the level's Level_Rings
    bool probe = true;  // the aeroplane carries a crash probe
};

// A gameplay scene cut down to one level of country 0, the heads-up texts,
// both continue pop-ups with the countdown ring, the defeat page, the level
// timer and the overlay.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        // A stage of 5 puts the level run outside training, so the ordinary level and its start
        // point are used.
        PlayerPrefs::SetInt(MyGamePrefs::Training, 5);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Theme, 1);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 1);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Flight, 1);
        StartCountryManger::StoredIndex = 0;
        SelectCountryManager::CountryIndex = 0;
        MenuManager::ComingForUpgrade = false;
        LoadingManager::SceneName.clear();
        QualitySettings::reset();
        Pages::preLF = Pages::lf = 0;
        AdPageEvent::handler = &Pages::record;
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed; otherwise a later log line would write into a dead object.
        lineSink = Log::addSink([this](LogLevel, std::string_view t) { lines.emplace_back(t); });
    }
    void TearDown() override {
        Log::removeSink(lineSink);
        // The handlers are static and would carry over into the next test.
        // WithoutAnAdManagerTheTimeOutVideoEndsTheOfferAsATimeOut depends on finding no video
        // handler.
        AdPageEvent::handler = nullptr;
        AdRewardVideo::videoHandler = nullptr;
        PlayerPrefs::DeleteAll();
    }

    // Builds the scene afresh on each call, so a test may load several times, for instance once
    // per table row. The setup is copied into the builder. Being void is required here, because
    // fatal assertions can only be used in functions that return nothing.
    void load(Flight setup = {}) {
        SceneManager::get().registerBuilder("GameplayEurope", [setup](Scene& s, std::string&) {
            GameObject* flights = s.createObject("Flights");
            // The holder is inactive so that the aeroplane under it stays a dormant template; the
            // one that flies is a copy made by the level manager.
            flights->SetActive(false);
            GameObject* plane = s.createObject("Plane1", flights->transform());
            // Without gravity the aeroplane does not fall while a test lets seconds of frames
            // pass.
            plane->AddComponent<Rigidbody>()->setUseGravity(false);
            plane->AddComponent<AeroplaneController>();
            // Leaving the probe out gives the manager no camera lift to wait for, which selects
            // the immediate defeat path.
            if (setup.probe) plane->AddComponent<GroundCheck>();

            GameObject* starts = s.createObject("LevelPos0");
            s.createObject("Start1", starts->transform());
            GameObject* levels = s.createObject("CountryLevelObj0");
            GameObject* level = s.createObject("Level1", levels->transform());
            auto* data = level->AddComponent<LevelFullData>();
            data->Level_Rings = setup.rings;
            data->LeveL_Time = 500;
            level->SetActive(false);

            auto* gm = s.createObject("GameManager")->AddComponent<GameManager>();
            GameObject* hud = s.createObject("HUD");
            gm->Text_Speed = s.createObject("Speed", hud->transform())->AddComponent<Text>();
            gm->Text_Altitude = s.createObject("Altitude", hud->transform())->AddComponent<Text>();
            GameObject* ringsGroup = s.createObject("Rings", hud->transform());
            // The counter sits in its own group because it is the group, not the text, that gets
            // hidden on a level without rings.
            gm->Text_Collectable = s.createObject("Text", ringsGroup->transform())->AddComponent<Text>();
            gm->AirEffect = s.createObject("AirEffect");
            gm->AirEffect->SetActive(false);
            gm->mg_LifeObj = s.createObject("TimeOutOffer");
            gm->mg_LifeObj->SetActive(false);
            gm->mg_HealthObj = s.createObject("CrashOffer");
            gm->myFUnImage = s.createObject("Ring", gm->mg_HealthObj->transform())->AddComponent<Image>();
            gm->mg_HealthObj->SetActive(false);
            // Five displays are one more than the wallet refreshes, so the last one reveals a loop
            // that runs too far.
            for (int i = 0; i < 5; ++i)
                gm->AllCoinsTxet.push_back(s.createObject("Coins" + std::to_string(i))->AddComponent<Text>());

            s.createObject("Timer")->AddComponent<TimerScript>();
            s.createObject("PlayArea")->AddComponent<PlayArea_Tween>();
            GameObject* defeat = s.createObject("Defeat_Page");
            Text* message = s.createObject("Message", defeat->transform())->AddComponent<Text>();
            // A recognisable starting text shows whether a defeat really replaced the message.
            message->text = "as authored";
            defeat->SetActive(false);

            auto* lm = s.createObject("LevelManager")->AddComponent<LevelManager>();
            lm->Flights = {plane};
            lm->LevelPos = {starts};
            lm->CountryLevelObj = {levels};
            lm->TotalRingsInLevel = {setup.rings};
            lm->Defeat_Page = defeat;
            lm->DefeatMeassageTxt = message;
            lm->MainCamm = s.createObject("MainCamera")->AddComponent<Camera>();
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("GameplayEurope", error)) << error;
        // The static script pointers are read after a frame has run, so the components have had
        // their chance to set them and to place the aeroplane.
        engine.runFrame(0.02f);
        // Each load creates new objects, so pointers kept from an earlier scene must be replaced
        // before the test goes on.
        gm = GameManager::myScript;
        lm = LevelManager::myScript;
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(lm, nullptr);
        // Starts the level directly instead of going through boarding. It also sets the clock
        // running with the level's time, here 500.
        lm->AssignLevelTask();
        plane()->setEnabled(false);  // the test writes the measured values
    }
    // Rounds rather than truncates the frame count: 1.1 / 0.02 may come out slightly under 55 in
    // floating point, and a plain cast would then lose a frame.
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(std::round(s / 0.02f)); ++i) engine.runFrame(0.02f);
    }
    // Looks up the flying copy through MyPlayer on each call, so the helper stays valid after
    // another load; the template would show none of the changes.
    AeroplaneController* plane() const { return LevelManager::MyPlayer->GetComponent<AeroplaneController>(); }
    bool kinematic() const { return LevelManager::MyPlayer->GetComponent<Rigidbody>()->isKinematic(); }
    TimerScript* timer() const { return GameObject::Find("Timer")->GetComponent<TimerScript>(); }
    GroundCheck* probe() const { return LevelManager::MyPlayer->GetComponent<GroundCheck>(); }
    bool defeated() const { return lm->Defeat_Page->activeSelf(); }
    std::string message() const { return lm->DefeatMeassageTxt->text; }
    // Counts lines that equal the text in full, so a longer message containing it is not included.
    int logged(std::string_view text) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    Engine engine;
    std::string error;
    GameManager* gm = nullptr;
    LevelManager* lm = nullptr;
    std::vector<std::string> lines;
    int lineSink = 0;
};

// ---- Heads-up display ------------------------------------------------------

TEST_F(GameManagerTest, HeadsUpShowsTruncatedValuesAndSwitchesByThresholds) {
    struct Case {
        float speed, altitude;
        const char *speedText, *altitudeText;
        bool effect;
        float farClip;
        QualitySettings::Shadows shadows;
    };
    // The rows go below, onto and back below the thresholds, so switching off is tested as well as
    // switching on. A speed of 249.9 reads "249" and leaves the effect off, while 250 turns it on.
    // An altitude of 200.7 reads "200 ft" with the short clip distance, while 201 selects the long
    // one and disables shadows.
    const Case cases[] = {
        {249.9f, 200.7f, "249", "200 ft", false, 10000.0f, QualitySettings::Shadows::HardOnly},
        {250.0f, 201.0f, "250", "201 ft", true, 1000000.0f, QualitySettings::Shadows::Disable},
        {0.4f, 12.0f, "0", "12 ft", false, 10000.0f, QualitySettings::Shadows::HardOnly},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.speedText) + " at " + c.altitudeText);
        plane()->ForwardSpeed = c.speed;
        plane()->Altitude = c.altitude;
        engine.runFrame(0.02f);
        EXPECT_EQ(gm->Text_Speed->text, c.speedText);
        EXPECT_EQ(gm->Text_Altitude->text, c.altitudeText);
        EXPECT_EQ(gm->AirEffect->activeSelf(), c.effect);
        EXPECT_EQ(lm->MainCamm->farClipPlane, c.farClip);
        EXPECT_EQ(QualitySettings::shadows(), c.shadows);
    }
}

TEST_F(GameManagerTest, HeadsUpWaitsForTheTask) {
    load();
    lm->Is_LevelStarted = false;
    gm->Text_Speed->text = "";
    // At 300 the air effect would be on if the display were live, so its staying off proves the
    // wait.
    plane()->ForwardSpeed = 300;
    engine.runFrame(0.02f);
    EXPECT_EQ(gm->Text_Speed->text, "");
    EXPECT_FALSE(gm->AirEffect->activeSelf());
}

TEST_F(GameManagerTest, RingsCounterReadsCollectedOverTotalAndHidesWithoutRings) {
    // Twelve rings is the level's total and the 5 set below is the collected part, giving "5/12".
    load({12});
    lm->CollectedRings = 5;
    gm->UpdateCollectText();
    EXPECT_EQ(gm->Text_Collectable->text, "5/12");
    EXPECT_TRUE(gm->Text_Collectable->gameObject()->activeInHierarchy());

    load({0});
    EXPECT_FALSE(GameObject::Find("HUD")->transform()->Find("Rings")->gameObject()->activeSelf());
}

TEST_F(GameManagerTest, WalletRefreshesExactlyTheFirstFourDisplays) {
    load();
    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins, 4200);
    gm->UpDateCoinsText();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gm->AllCoinsTxet[i]->text, i < 4 ? "4200" : "") << i;
}

// ---- Time-out offer ----------------------------------------------------------

TEST_F(GameManagerTest, TimeOutOfferFreezesTheFlightAndContinueGivesExactlyThirtySeconds) {
    load();
    EXPECT_FALSE(timer()->Is_Stop);
    EXPECT_EQ(timer()->TimerTimeInSec, 500.0f);
    // A clock that has just run past zero tells setting from adding: adding 30 would give 29.987
    // rather than the exact 30 expected after Continue.
    timer()->TimerTimeInSec = -0.013f;
    gm->Call_AddLife();
    EXPECT_TRUE(LevelManager::Lfailed);
    EXPECT_EQ(Pages::preLF, 1);
    EXPECT_TRUE(timer()->Is_Stop);
    EXPECT_TRUE(gm->mg_LifeObj->activeSelf());
    EXPECT_TRUE(kinematic());

    // Twenty seconds is four times the crash offer's limit, so a lapse wrongly shared with this
    // offer would show.
    seconds(20);  // no time limit on this offer
    EXPECT_TRUE(gm->mg_LifeObj->activeSelf());
    EXPECT_FALSE(defeated());

    gm->On_BtnClick("Continue");
    // The text is matched letter for letter, so this spelling has to follow the one the manager
    // logs.
    EXPECT_EQ(logged("Suucess"), 1);
    EXPECT_EQ(timer()->TimerTimeInSec, 30.0f);
    EXPECT_FALSE(timer()->Is_Stop);
    EXPECT_FALSE(LevelManager::Lfailed);
    EXPECT_FALSE(kinematic());
    EXPECT_FALSE(gm->mg_LifeObj->activeSelf());
    EXPECT_EQ(gm->MyGameState, GameManager::GameState::AtInGame);
}

TEST_F(GameManagerTest, RefusedTimeOutEndsAsATimeOutWithOrWithoutTheCameraLift) {
    for (bool withProbe : {true, false}) {
        SCOPED_TRACE(withProbe ? "with the camera lift" : "without a crash probe");
        load({0, withProbe});
        gm->Call_AddLife();
        gm->On_BtnClick("Close");
        EXPECT_EQ(gm->MyGameState, GameManager::GameState::AtLevelF);
        EXPECT_FALSE(gm->mg_LifeObj->activeSelf());
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(GameObject::Find("PlayArea")->GetComponent<PlayArea_Tween>()->outs, 1);
        if (withProbe) {
            EXPECT_FALSE(defeated());  // the page waits for the end of the lift
            seconds(1.1f);
            EXPECT_EQ(probe()->calls, (std::vector<std::string>{"OrbitCamYTimeOut", "SetOrbitCam"}));
        }
        EXPECT_TRUE(defeated());
        EXPECT_EQ(message(), "Oops..Time is out");
        EXPECT_EQ(Pages::lf, 1);
        // SetUp runs once for the whole test, not per pass, so the second pass would otherwise
        // count 2.
        Pages::lf = 0;
    }
}

TEST_F(GameManagerTest, WithoutAnAdManagerTheTimeOutVideoEndsTheOfferAsATimeOut) {
    load();
    gm->Call_AddLife();
    // No video handler is installed here, so there is nothing to wait for and the request itself
    // closes the offer.
    gm->WatchToContinueTime();
    EXPECT_FALSE(gm->mg_LifeObj->activeSelf());
    seconds(1.1f);
    EXPECT_EQ(message(), "Oops..Time is out");
    EXPECT_EQ(gm->MyGameState, GameManager::GameState::AtLevelF);
}

// ---- Crash offer -------------------------------------------------------------

TEST_F(GameManagerTest, CrashOfferCountsDownFiveSecondsThenEndsAsACrash) {
    load();
    gm->Call_CrashLife();
    EXPECT_EQ(logged("Crash"), 1);
    EXPECT_TRUE(LevelManager::Lfailed);
    EXPECT_TRUE(timer()->Is_Stop);
    EXPECT_TRUE(gm->mg_HealthObj->activeSelf());
    EXPECT_TRUE(kinematic());
    seconds(2.5f);
    // Half of the 5 s has gone, so the ring is half full. The tolerance of 0.02 amounts to 0.1 s,
    // or five frames.
    EXPECT_NEAR(gm->myFUnImage->fillAmount(), 0.5f, 0.02f);
    // This brings the total to 4.9 s, just before the lapse; the next step takes it to 5.1 s, just
    // after.
    seconds(2.4f);
    EXPECT_TRUE(gm->mg_HealthObj->activeSelf());
    seconds(0.2f);  // the lapse at 5 s
    EXPECT_FALSE(gm->mg_HealthObj->activeSelf());
    EXPECT_EQ(gm->MyGameState, GameManager::GameState::AtLevelF);
    EXPECT_EQ(gm->myFUnImage->fillAmount(), 0.0f);
    // The lapse only starts the camera lift, so the defeat page needs this further second.
    seconds(1.1f);
    EXPECT_TRUE(defeated());
    EXPECT_EQ(message(), "Oops...your flight was crashed");
    EXPECT_EQ(probe()->calls[0], "OrbitCamY");
    EXPECT_EQ(Pages::lf, 1);
}

TEST_F(GameManagerTest, RefusingTheCrashOfferEarlyEndsTheFlightOnce) {
    load();
    gm->Call_CrashLife();
    seconds(1);
    gm->On_BtnClick("Closecarshlife");
    // The repeated press and the other offer's close command both arrive after the flight has
    // ended, and neither may start a second lift or send a second page event.
    gm->On_BtnClick("Closecarshlife");
    gm->On_BtnClick("Close");
    // One second before the refusal plus these six make 7 s, so a countdown left running would
    // have fired at 5 s.
    seconds(6);  // past the lapse
    EXPECT_TRUE(defeated());
    EXPECT_EQ(message(), "Oops...your flight was crashed");
    EXPECT_EQ(std::count(probe()->calls.begin(), probe()->calls.end(), "OrbitCamY"), 1);
    EXPECT_EQ(Pages::lf, 1);
}

TEST_F(GameManagerTest, ACrashAfterARedeemedTimeOutStillReportsACrash) {
    load();
    probe()->DefeatReason = "TimeOut";  // left there by the earlier time-out offer
    gm->Call_CrashLife();
    // Covers the 5 s countdown and the 1 s lift. The crash must set its own reason again, or the
    // leftover value would produce the time-out message.
    seconds(6.5f);
    EXPECT_EQ(message(), "Oops...your flight was crashed");
}

TEST_F(GameManagerTest, RedeemedCrashCancelsTheLapseAndResumesAtTheSavePoint) {
    load();
    // A value other than the 500 at the start and the 30 of the time-out offer shows that the
    // clock is neither restarted nor topped up.
    timer()->TimerTimeInSec = 77;
    gm->Call_CrashLife();
    seconds(3);
    gm->On_BtnClick("ContinueCrash");
    EXPECT_FALSE(LevelManager::Lfailed);
    EXPECT_FALSE(kinematic());
    EXPECT_FALSE(gm->mg_HealthObj->activeSelf());
    EXPECT_FALSE(timer()->Is_Stop);
    EXPECT_EQ(timer()->TimerTimeInSec, 77.0f);  // the remaining time, not 30
    EXPECT_EQ(probe()->calls, std::vector<std::string>{"ContinuePlay"});
    // Three seconds before the redemption and four after it pass the 5 s mark, so a lapse that had
    // not been cancelled would end the flight here.
    seconds(4);
    EXPECT_FALSE(defeated());
    EXPECT_EQ(gm->MyGameState, GameManager::GameState::AtInGame);
}

// ---- A lost flight -------------------------------------------------------------

// Too few rings at the final destination or at a mid-station: the defeat
// page opens and that is the end. The clock stops, neither continue offer
// can open over the page (not even a crash offer already on its way), and
// nothing reports a second result.
TEST_F(GameManagerTest, AfterAMissedRingsDefeatNoOfferOpensAndNoSecondResult) {
    for (bool atStation : {false, true}) {
        SCOPED_TRACE(atStation ? "mid-station" : "final destination");
        // Four rings and none collected miss both demands, the full count at the destination and
        // the half count at a mid-station.
        load({4});
        // Clears the counters and the log for each pass, so the exact counts below cover one
        // defeat and not the pass before it.
        Pages::lf = Pages::preLF = 0;
        lines.clear();
        if (atStation)
            lm->MidDestination_check();
        else
            lm->LevelComplete_Call();
        ASSERT_TRUE(defeated());
        EXPECT_EQ(message(), "Oops.. you have missed some stars");
        EXPECT_EQ(gm->MyGameState, GameManager::GameState::AtLevelF);
        EXPECT_TRUE(timer()->Is_Stop);

        gm->Call_AddLife();    // the clock running out
        gm->Call_CrashLife();  // a crash 0.3 s before the page opened
        EXPECT_FALSE(gm->mg_LifeObj->activeSelf());
        EXPECT_FALSE(gm->mg_HealthObj->activeSelf());
        // The flag stays down because a refused offer must leave no trace; the manager turns the
        // calls away before changing anything.
        EXPECT_FALSE(LevelManager::Lfailed);
        EXPECT_EQ(logged("Crash"), 0);
        EXPECT_EQ(Pages::preLF, 0);

        lm->CollectedRings = 4;  // every ring, too late
        lm->LevelComplete_Call();
        lm->Defeat_In("Crashed");
        // Long enough for anything wrongly started above to finish: the completion step after
        // about 3 s, or a 5 s countdown followed by a 1 s lift.
        seconds(7);
        EXPECT_EQ(logged("Level Completed"), 0);
        EXPECT_EQ(gm->MyGameState, GameManager::GameState::AtLevelF);
        EXPECT_EQ(message(), "Oops.. you have missed some stars");
        EXPECT_EQ(Pages::lf, 1);
    }
}

// ---- Commands and videos -----------------------------------------------------

TEST_F(GameManagerTest, CommandsAreMatchedExactly) {
    struct Case {
        const char* command;
        bool crashOffer;  // which offer is open
        GameManager::GameState state;
        bool offerOpen;
    };
    using S = GameManager::GameState;
    // The first four rows are the accepted commands, each sent to its matching offer. The others
    // differ by case, by a trailing space or by being empty, and must leave the offer open and the
    // game state as it was.
    const Case cases[] = {
        {"Close", false, S::AtLevelF, false},    {"Closecarshlife", true, S::AtLevelF, false},
        {"Continue", false, S::AtInGame, false}, {"ContinueCrash", true, S::AtInGame, false},
        {"close", false, S::AtInGame, true},     {"Continue ", true, S::AtInGame, true},
        {"", true, S::AtInGame, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.command + "\"");
        load();
        if (c.crashOffer)
            gm->Call_CrashLife();
        else
            gm->Call_AddLife();
        // Through the operation table, as the pop-ups' controls call it.
        ASSERT_TRUE(Partner::call(gm, "On_BtnClick", std::string(c.command)));
        EXPECT_EQ(gm->MyGameState, c.state);
        EXPECT_EQ((c.crashOffer ? gm->mg_HealthObj : gm->mg_LifeObj)->activeSelf(), c.offerOpen);
        // The flag is raised while an offer is open and stays raised after a refusal; only a
        // continue clears it. So "Close" and the unmatched "close" both expect true, while
        // "Continue" expects false.
        EXPECT_EQ(LevelManager::Lfailed, c.offerOpen || c.state == S::AtLevelF);
    }
}

TEST_F(GameManagerTest, VideoResultsRedeemOnlyWhenRewarded) {
    // Static storage lets the capture-free handler below hand the callback to the test, which then
    // decides when the video ends and with what result.
    static AdRewardVideo::RewardVideoCallback pending;
    AdRewardVideo::videoHandler = [](AdRewardVideo::RewardVideoCallback cb) { pending = std::move(cb); };

    load();
    timer()->TimerTimeInSec = 0;
    gm->Call_AddLife();
    gm->WatchToContinueTime();
    ASSERT_TRUE(pending);
    pending(false);
    EXPECT_TRUE(gm->mg_LifeObj->activeSelf());  // a failed video leaves the offer open
    // The offer can be tried again after a failed video. This call stores a new callback over the
    // one already used.
    gm->WatchToContinueTime();
    pending(true);
    EXPECT_FALSE(gm->mg_LifeObj->activeSelf());
    EXPECT_EQ(timer()->TimerTimeInSec, 30.0f);

    gm->Call_CrashLife();
    gm->WatchToContinue();
    pending(false);
    // A failed video does not pause or restart the crash countdown, so it still runs out at 5 s.
    seconds(5.1f);  // the lapse still ends it
    EXPECT_EQ(gm->MyGameState, GameManager::GameState::AtLevelF);
    // A reward arriving after the lapse must be checked against the current state, otherwise it
    // would revive a flight that has already been reported lost.
    pending(true);  // too late: nothing comes back
    EXPECT_EQ(gm->MyGameState, GameManager::GameState::AtLevelF);
    EXPECT_TRUE(std::find(probe()->calls.begin(), probe()->calls.end(), "ContinuePlay") ==
                probe()->calls.end());
    // The static outlives the test, so the stored callback is dropped rather than kept with
    // whatever it holds of this scene.
    pending = nullptr;
}

// ---- Leaving the flight ------------------------------------------------------

TEST_F(GameManagerTest, EveryResultActionGoesToTheHangarThroughLoading) {
    // Content folders of our own, one without a loading scene and one with.
    const auto root = std::filesystem::temp_directory_path() / "gm_result_actions";
    // Clears what an interrupted earlier run may have left, since a stray loading scene in the
    // "bare" folder would turn the missing-scene case around.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "bare" / "scenes");
    std::filesystem::create_directories(root / "full" / "scenes");
    std::ofstream(root / "full" / "scenes" / "Loading.json") << R"({"name": "Loading", "objects": []})";
    const std::string staying =
        "there is no scene \"Loading\" to open Menu through; staying here";

    for (const char* action : {"Call_Home", "Call_HomeFromLC", "Call_Next", "Call_Retry"}) {
        SCOPED_TRACE(action);
        for (bool hasLoading : {false, true}) {
            load();
            // Set after load because the gameplay scene comes from the registered builder; the
            // folder decides only whether "Loading" can be found.
            SceneManager::get().setContentDir((root / (hasLoading ? "full" : "bare")).string());
            MenuManager::ComingForUpgrade = false;
            LoadingManager::SceneName.clear();
            // The log keeps growing across the passes, so the check below compares with the count
            // taken just before the action.
            const int before = logged(staying);
            ASSERT_TRUE(Partner::call(gm, action));
            EXPECT_TRUE(MenuManager::ComingForUpgrade);
            EXPECT_EQ(LoadingManager::SceneName, "Menu");
            // The scene is read after a frame, once a requested change has had time to take place.
            engine.runFrame(0.02f);
            EXPECT_FALSE(engine.quitRequested());
            // Without a loading scene the flight stays where it is.
            EXPECT_EQ(SceneManager::get().activeSceneName(), hasLoading ? "Loading" : "GameplayEurope");
            EXPECT_EQ(logged(staying), before + (hasLoading ? 0 : 1));
        }
    }
    // The scene manager is shared by the whole process, so it must not go on pointing at a folder
    // that is about to be deleted.
    SceneManager::get().setContentDir("content");
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace sky::test
