// A time-out in level 1: the player starts the flight and never leaves the
// runway. The countdown runs down the level's 300 s, turns red in the last
// five seconds and at zero opens the time-out offer, which waits. "Close"
// ends on the defeat page with the time-out message; a continue (a watched
// video or the "Continue" command) gives exactly 30 s more.
#include <ostream>

#include "Scenario.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "mission/GroundCheck.h"
#include "mission/TimerScript.h"

namespace sky::e2e {
namespace {

enum class Answer { Close, WatchVideo, ContinueCommand, VideoWithoutAdManager };

struct Case {
    const char* name;
    Answer answer;
    bool continues;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class TimeOut : public ::testing::TestWithParam<Case> {};

TEST_P(TimeOut, TheOfferWaitsForTheAnswer) {
    const Case c = GetParam();
    GameplaySession s(GameplaySession::flight(std::string("timeout-") + c.name, 1));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight());
    const float started = s.seconds();

    const Text* clock = s.find(screen::kTime)->GetComponent<Text>();
    ASSERT_TRUE(s.runUntil([&] { return TimerScript::myScript->TimerTimeInSec < 6; }, 300));
    EXPECT_EQ(s.text(screen::kTime), "00:06");
    EXPECT_EQ(clock->color.r, 1.0f);
    EXPECT_EQ(clock->color.g, 1.0f) << "white while 5 s or more are left";
    ASSERT_TRUE(s.runUntil([&] { return TimerScript::myScript->TimerTimeInSec < 4.5f; }, 3));
    EXPECT_EQ(s.text(screen::kTime), "00:05");
    EXPECT_EQ(clock->color.g, 0.0f) << "red in the last five seconds";

    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kTimeOutOffer); }, 6));
    EXPECT_NEAR(s.seconds() - started, 300.0f, 0.1f);
    EXPECT_EQ(s.text(screen::kTime), "00:00");
    EXPECT_TRUE(LevelManager::Lfailed);
    EXPECT_TRUE(TimerScript::myScript->Is_Stop);
    EXPECT_TRUE(LevelManager::MyPlayer->GetComponent<Rigidbody>()->isKinematic());
    // No time limit on this offer.
    s.run(20);
    EXPECT_TRUE(s.shown(screen::kTimeOutOffer));
    EXPECT_FALSE(s.shown(screen::kDefeat));

    std::unique_ptr<RewardedVideos> videos;
    if (c.answer == Answer::WatchVideo) videos = std::make_unique<RewardedVideos>(true);
    switch (c.answer) {
        case Answer::Close:
            ASSERT_TRUE(s.click(screen::kTimeOutClose));
            break;
        case Answer::WatchVideo:
        case Answer::VideoWithoutAdManager:
            ASSERT_TRUE(s.click(screen::kTimeOutContinue));
            break;
        case Answer::ContinueCommand:
            GameManager::myScript->On_BtnClick("Continue");
            break;
    }
    const float answered = s.seconds();
    s.run(0.05f);
    EXPECT_FALSE(s.shown(screen::kTimeOutOffer));

    if (!c.continues) {
        ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kDefeat); }, 3)) << s.logTail();
        EXPECT_EQ(s.text(screen::kDefeatMessage), kTimeOutMessage) << "a time-out is not reported as a crash";
        EXPECT_EQ(GroundCheck::myScript->DefeatReason, "TimeOut");
        EXPECT_EQ(GameManager::myScript->MyGameState, GameManager::GameState::AtLevelF);
        return;
    }

    EXPECT_TRUE(s.logged("Suucess"));
    EXPECT_FALSE(LevelManager::Lfailed);
    EXPECT_FALSE(LevelManager::MyPlayer->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(s.text(screen::kTime), "00:30");
    // Exactly 30 s, then the offer again.
    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kTimeOutOffer); }, 32));
    EXPECT_NEAR(s.seconds() - answered, 30.0f, 0.05f);
    EXPECT_FALSE(s.shown(screen::kDefeat));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TimeOut,
    ::testing::Values(Case{"Close", Answer::Close, false}, Case{"WatchVideo", Answer::WatchVideo, true},
                      Case{"ContinueCommand", Answer::ContinueCommand, true},
                      Case{"VideoWithoutAdManager", Answer::VideoWithoutAdManager, false}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sky::e2e
