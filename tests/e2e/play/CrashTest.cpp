// A crash in level 1: after the first checkpoint the autopilot dives into
// the ground. The aeroplane blows up, the crash offer opens with its 5 s
// countdown ring; letting it lapse ends on the defeat page, redeeming it
// puts the aeroplane back at the checkpoint and the flight goes on to win.
#include <cstdlib>

#include "Scenario.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/ads/AdNetworkService.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "flight/AeroplaneAudio.h"
#include "mission/GroundCheck.h"
#include "mission/TimerScript.h"

namespace sky::e2e {
namespace {

// The speed in the crash check's line "<tag> hit <speed>" for a hit on the ground.
float groundHitSpeed(const GameplaySession& s) {
    float fastest = -1;
    for (const std::string& line : s.log())
        if (line.rfind("Ground hit ", 0) == 0)
            fastest = std::max(fastest, std::strtof(line.c_str() + 11, nullptr));
    return fastest;
}

class CrashOffer : public ::testing::Test {
protected:
    void SetUp() override {
        GameplaySession::Options o = GameplaySession::flight(
            "crash-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()), 1);
        o.ints[MyGamePrefs::Total_Coins] = 100;
        o.ints[MyGamePrefs::Unlocked_Levels_inCountry[0]] = 1;
        if (withPublisher) {
            // Launched as the game is, so the start scene's ad manager comes along.
            o.firstScene = "Start";
            o.strings["IsGotWelcomeGift"] = "true";
        }
        s = std::make_unique<GameplaySession>(o);
        ASSERT_TRUE(s->ok()) << s->error();
        if (withPublisher) {
            configureAds();
            ASSERT_TRUE(s->run(0.2f));
            SceneManager::get().LoadScene("GameplayEurope");
            ASSERT_TRUE(s->runUntilScene("GameplayEurope", 1));
        }
        ASSERT_TRUE(s->startFlight());
        route = levelRoute(*s, 1);
        // Ring1, Ring2, Star1, Checkpoint1, then down into the ground.
        s->pilot().takeOff(120);
        for (std::size_t i = 0; i <= checkpoint; ++i) s->pilot().flyTo(route[i].position);
        ASSERT_EQ(route[checkpoint].kind, RouteStop::Kind::Checkpoint);
        ASSERT_TRUE(s->runUntil([&] { return s->pilot().idle(); }, 200)) << s->pilot().trace();
        s->pilot().dive(diveAngle);
        ASSERT_TRUE(
            s->runUntil([&] { return GroundCheck::myScript && GroundCheck::myScript->Is_OnlyOnce; }, 60))
            << s->pilot().trace() << "\n"
            << s->logTail();
        s->pilot().clear();
        crashedAt = s->seconds();

        // Blown up: the aeroplane is hidden, the blast stays at the crash point.
        const std::string plane = LevelManager::MyPlayer->path();
        EXPECT_GT(groundHitSpeed(*s), 15.0f);
        EXPECT_FALSE(s->shown(plane + "/Visual"));
        GameObject* blast = GroundCheck::myScript->ModelBlast;
        ASSERT_NE(blast, nullptr);
        EXPECT_TRUE(blast->activeInHierarchy());
        EXPECT_EQ(blast->transform()->parent(), nullptr);

        // 0.3 s later the offer: the countdown ring starts full, the clock and
        // the aeroplane stand still.
        ASSERT_TRUE(s->runUntil([&] { return s->shown(screen::kCrashOffer); }, 1));
        offeredAt = s->seconds();
        EXPECT_NEAR(offeredAt - crashedAt, 0.3f, 0.05f);
        EXPECT_EQ(s->lines("Crash"), 1);
        EXPECT_TRUE(LevelManager::Lfailed);
        EXPECT_TRUE(LevelManager::MyPlayer->GetComponent<Rigidbody>()->isKinematic());
        timeShown = s->text(screen::kTime);
        s->run(2.5f);
        EXPECT_NEAR(s->fill(screen::kCrashCountdown), 0.5f, 0.02f);
        EXPECT_EQ(s->text(screen::kTime), timeShown) << "the countdown halts while the offer is open";
        EXPECT_FALSE(s->shown(screen::kDefeat));
    }

    virtual void configureAds() {}

    bool withPublisher = false;
    std::unique_ptr<GameplaySession> s;
    std::vector<RouteStop> route;
    const std::size_t checkpoint = 3;
    // Degrees nose down. A continued run restarts at rest in the wreck's
    // attitude; after this dive that is near level, so the aeroplane can
    // fall into a dive, gather speed and fly on (a vertical dive leaves it
    // tumbled, beyond what falling from the checkpoint's height can mend).
    const float diveAngle = 35;
    float crashedAt = 0, offeredAt = 0;
    std::string timeShown;
};

TEST_F(CrashOffer, LapsingEndsOnTheDefeatPage) {
    ASSERT_TRUE(s->runUntil([&] { return !s->shown(screen::kCrashOffer); }, 3));
    EXPECT_NEAR(s->seconds() - offeredAt, 5.0f, 0.05f) << "the offer lapses after 5 s";
    ASSERT_TRUE(s->runUntil([&] { return s->shown(screen::kDefeat); }, 3)) << s->logTail();
    EXPECT_EQ(s->text(screen::kDefeatMessage), kCrashedMessage);
    EXPECT_EQ(GameManager::myScript->MyGameState, GameManager::GameState::AtLevelF);
    s->run(3);
    EXPECT_FALSE(s->logged("Level Completed"));
    EXPECT_EQ(wallet(), 100);
    EXPECT_EQ(s->prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 1);
}

// Redeemed through the pop-up's video, or by the "ContinueCrash" command:
// back at the last checkpoint, and the flight goes on to the coast.
class CrashContinue : public CrashOffer, public ::testing::WithParamInterface<bool> {};

TEST_P(CrashContinue, PutsTheAeroplaneBackAtTheCheckpointAndTheFlightGoesOn) {
    const bool byVideo = GetParam();
    RewardedVideos videos(true);
    if (byVideo) {
        ASSERT_TRUE(s->click(screen::kCrashContinue));
        EXPECT_EQ(videos.shown(), 1);
    } else {
        GameManager::myScript->On_BtnClick("ContinueCrash");
    }
    s->run(0.1f);
    EXPECT_FALSE(s->shown(screen::kCrashOffer));
    EXPECT_FALSE(LevelManager::Lfailed);
    GameObject* plane = LevelManager::MyPlayer;
    EXPECT_LT((plane->transform()->position() - route[checkpoint].position).magnitude(), 2.0f)
        << "back at the checkpoint";
    EXPECT_TRUE(s->shown(plane->path() + "/Visual"));
    EXPECT_EQ(AeroplaneAudio::myScript->m_AdvancedSetttings.engineMasterVolume, 0.5f) << "the engine is heard again";
    GameObject* blast = GroundCheck::myScript->ModelBlast;
    EXPECT_FALSE(blast->activeInHierarchy());
    EXPECT_EQ(blast->transform()->parent(), GroundCheck::myScript->Model->transform());
    EXPECT_FALSE(plane->GetComponent<Rigidbody>()->isKinematic());
    s->run(1);
    EXPECT_NE(s->text(screen::kTime), timeShown) << "the countdown runs again";

    // The lapse was called off; the flight goes on through the rest of the route.
    for (std::size_t i = checkpoint + 1; i < route.size(); ++i) s->pilot().flyTo(route[i].position);
    ASSERT_TRUE(
        s->runUntil([&] { return s->shown(screen::kVictoryPanel) || s->shown(screen::kDefeat); }, 300))
        << s->pilot().trace() << "\n"
        << s->logTail();
    EXPECT_TRUE(s->shown(screen::kVictoryPanel)) << s->text(screen::kDefeatMessage);
    EXPECT_EQ(s->lines("Crash"), 1);
    EXPECT_EQ(s->text(screen::kCheckpointLine), "2*100  200");
    EXPECT_EQ(s->prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 2);
}

INSTANTIATE_TEST_SUITE_P(VideoOrCommand, CrashContinue, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "Video" : "Command";
                         });

}  // namespace
}  // namespace sky::e2e

namespace sky::e2e {
namespace {

// The continue offer redeemed through the real ad manager and the desktop's
// ad networks: the video rotation's first network is ironSource.
struct AdContinueCase {
    const char* name;
    AdFault ironSourceFault;
    bool finish;          // watch to the end and press FINISH; else SKIP
    const char* network;  // whose video plays
    bool continues;
};

class CrashAdContinue : public CrashOffer, public ::testing::WithParamInterface<AdContinueCase> {
protected:
    void SetUp() override {
        withPublisher = true;
        CrashOffer::SetUp();
    }
    void configureAds() override {
        AdSettings& ads = AdNetworkService::settings();
        ads.videoSeconds = 6;  // longer than what is left of the offer
        ads.of(AdNetwork::IronSource).fault = GetParam().ironSourceFault;
    }
};

TEST_P(CrashAdContinue, TheVideoDecidesWhetherTheFlightGoesOnFromTheCheckpoint) {
    const AdContinueCase& c = GetParam();
    ASSERT_TRUE(s->click(screen::kCrashContinue));
    ASSERT_TRUE(s->runUntil([&] { return s->shown(ads::kVideo); }, 1)) << s->logTail();
    EXPECT_NE(s->text(ads::kVideoBadge).find(c.network), std::string::npos) << s->text(ads::kVideoBadge);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the game waits behind the video";
    s->key(KeyCode::P);  // the video holds the game paused already
    ASSERT_TRUE(s->run(0.1f));
    EXPECT_FALSE(s->shown("Canvas/PausePage"));
    if (c.ironSourceFault == AdFault::ShowFails) {
        EXPECT_EQ(s->lines("-------- Show Iron Source reward based video"), 1);
        EXPECT_TRUE(s->logged("----- Reward video Show Failed event"));
    }
    // However long the video, the offer's 5 s do not run out behind it.
    ASSERT_TRUE(s->run(4));
    EXPECT_TRUE(s->shown(screen::kCrashOffer));
    if (c.finish) {
        ASSERT_TRUE(s->runUntil([&] { return s->shown(ads::kVideoFinish); }, 3));
        ASSERT_TRUE(s->click(ads::kVideoFinish));
    } else {
        ASSERT_TRUE(s->click(ads::kVideoSkip));
    }
    ASSERT_TRUE(s->run(0.2f));
    EXPECT_FALSE(s->shown(ads::kVideo));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    GameObject* plane = LevelManager::MyPlayer;
    if (c.continues) {
        EXPECT_FALSE(s->shown(screen::kCrashOffer));
        EXPECT_FALSE(LevelManager::Lfailed);
        EXPECT_LT((plane->transform()->position() - route[checkpoint].position).magnitude(), 2.0f)
            << "back at the checkpoint";
        EXPECT_FALSE(plane->GetComponent<Rigidbody>()->isKinematic());
        s->run(1);
        EXPECT_NE(s->text(screen::kTime), timeShown) << "the countdown runs again";
        EXPECT_FALSE(s->shown(screen::kDefeat));
    } else {
        // No reward: the rest of the offer's time runs out, the flight is lost.
        ASSERT_TRUE(s->runUntil([&] { return s->shown(screen::kDefeat); }, 6)) << s->logTail();
        EXPECT_EQ(s->text(screen::kDefeatMessage), kCrashedMessage);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, CrashAdContinue,
    ::testing::Values(AdContinueCase{"Finished", AdFault::None, true, "ironSource", true},
                      AdContinueCase{"Skipped", AdFault::None, false, "ironSource", false},
                      AdContinueCase{"IronSourceFailsLumenAdsPlays", AdFault::ShowFails, true, "Lumen Ads",
                                     true}),
    [](const ::testing::TestParamInfo<AdContinueCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sky::e2e
