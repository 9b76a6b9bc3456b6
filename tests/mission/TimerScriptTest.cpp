/*
 * Checks the mission countdown: how the time left is shown, how it runs down, and what happens
 * when it reaches zero or play ends. Each test sets TimerTimeInSec on the scene's own timer, runs
 * frames and reads back the text, colour and flags. Is_Stop gates the count, so SetUp clears it
 * after loading.
 */
#include "mission/TimerScript.h"

#include "MissionFixture.h"

namespace sky::test {
namespace {

class TimerScriptTest : public MissionFixture {
protected:
    void SetUp() override {
        load();
        timer = TimerScript::myScript;
        timer->Is_Stop = false;
    }
    TimerScript* timer = nullptr;
};

TEST_F(TimerScriptTest, DisplayRoundsUpAndTurnsRedBelowFive) {
    // Paused (time scale 0) the time left stays exactly as set, and is shown.
    Time::setTimeScale(0.0f);
    // Seconds round up, so 65.2 shows as 66, or 01:06. The colour goes by the unrounded time: 4.99
    // and 5.0 both show 00:05, but only 4.99 is red.
    const struct {
        float left;
        const char* text;
        bool red;
    } cases[] = {
        {65.2f, "01:06", false}, {59.0f, "00:59", false}, {4.99f, "00:05", true},
        {5.0f, "00:05", false},  {0.3f, "00:01", true},   {6000.0f, "100:00", false},
    };
    for (const auto& c : cases) {
        timer->TimerTimeInSec = c.left;
        frames(1);
        EXPECT_EQ(timer->Text_Time->text, c.text) << c.left;
        EXPECT_EQ(timer->Text_Time->color, c.red ? Color::red() : Color::white()) << c.left;
        EXPECT_FLOAT_EQ(timer->TimerTimeInSec, c.left);
    }
    // Written over by anything else, the same count is shown again.
    timer->Text_Time->text = "--:--";
    frames(1);
    EXPECT_EQ(timer->Text_Time->text, "100:00");
}

TEST_F(TimerScriptTest, CountsDownOnScaledTime) {
    timer->TimerTimeInSec = 10;
    seconds(1.1f);
    EXPECT_NEAR(timer->TimerTimeInSec, 8.9f, 1e-3f);
    EXPECT_EQ(timer->Text_Time->text, "00:09");
    Time::setTimeScale(0.5f);
    // At half scale one second takes off 0.5, from 8.9 to 8.4.
    seconds(1.0f);
    EXPECT_NEAR(timer->TimerTimeInSec, 8.4f, 1e-3f);

    // A frame longer than the time left shows 00:00, not a negative figure.
    Time::setTimeScale(1.0f);
    timer->TimerTimeInSec = 0.01f;
    frames(1);
    EXPECT_LT(timer->TimerTimeInSec, 0.0f);
    EXPECT_EQ(timer->Text_Time->text, "00:00");
}

TEST_F(TimerScriptTest, HaltsForGoodOnceTheRunIsOver) {
    timer->TimerTimeInSec = 10;
    setState(GameManager::GameState::AtLevelC);
    frames(1);
    EXPECT_TRUE(timer->Is_Stop);
    // Going back into play does not clear Is_Stop, so the count stays at 10.
    setState(GameManager::GameState::AtInGame);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(timer->TimerTimeInSec, 10.0f);  // until someone starts it again
}

TEST_F(TimerScriptTest, ZeroOpensTheTimeOutOfferOnce) {
    GameObject* offer = SceneManager::get().activeScene()->createObject("mg_LifeObj");
    offer->SetActive(false);
    GameManager::myScript->mg_LifeObj = offer;
    timer->TimerTimeInSec = 0;
    frames(1);
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_TRUE(LevelManager::Lfailed);
    EXPECT_TRUE(timer->Is_Stop);
    EXPECT_EQ(ground()->DefeatReason, "TimeOut");
    // Cleared by hand so that a second offer would show by setting it again.
    LevelManager::Lfailed = false;
    frames(5);
    EXPECT_FALSE(LevelManager::Lfailed);  // not offered again
}

}  // namespace
}  // namespace sky::test
