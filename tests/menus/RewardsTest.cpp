#include <gtest/gtest.h>

#include <algorithm>

#include "core/AdPageEvent.h"
#include "core/GameManager.h"
#include "core/LevelFullData.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "menus/Defeat_Tween.h"
#include "menus/Rewards_Tween.h"

namespace sky::test {
namespace {

// Stand-in for the level timer: the time left that the second star reads.
class TimerScript : public Component {
public:
    float TimerTimeInSec = 0;
    static void Describe(TypeInfo<TimerScript>& t) {
        t.field("TimerTimeInSec", &TimerScript::TimerTimeInSec);
    }
};

}  // namespace

SKY_COMPONENT(TimerScript)

namespace {

struct LastPage {
    static inline AdPageEvent::PageType page = AdPageEvent::PageType::Menu;
    static inline int level = 0, score = 0;
    static void record(AdPageEvent::PageType p, int l, int s) {
        page = p;
        level = l;
        score = s;
    }
};

// Level 4 of a gameplay scene: reference time 90 s, second star 250 coins,
// third star 500, 3 stars to collect; a victory page with three star icons
// and the reward pop-up; the game manager's wallet display.
class RewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 4);
        AdPageEvent::handler = &LastPage::record;
        sink = Log::addSink([this](LogLevel, std::string_view t) { lines.emplace_back(t); });
        SceneManager::get().registerBuilder("Victory", [](Scene& s, std::string&) {
            auto* lm = s.createObject("LevelManager")->AddComponent<LevelManager>();
            lm->LevelTime = {60, 60, 60, 90};
            lm->StarValues = {{}, {}, {}, Vector3(0, 250.7f, 500.2f)};
            lm->TotalStarsInLevel = {1, 1, 1, 3};
            lm->_LFULLDATA = s.createObject("Level4")->AddComponent<LevelFullData>();
            lm->Victory_Page = s.createObject("Victory_Page");
            lm->Victory_Page->SetActive(false);
            s.createObject("Timer")->AddComponent<TimerScript>();
            auto* gm = s.createObject("GameManager")->AddComponent<GameManager>();
            gm->AllCoinsTxet = {s.createObject("Wallet")->AddComponent<Text>()};

            auto* rw = s.createObject("Rewards")->AddComponent<Rewards_Tween>();
            rw->Rewards_Page = s.createObject("Rewards_Page");
            rw->Rewards_Page->SetActive(false);
            rw->Text_Coins = s.createObject("Coins", rw->Rewards_Page->transform())->AddComponent<Text>();
            rw->Text_Stars =
                s.createObject("Checkpoints", rw->Rewards_Page->transform())->AddComponent<Text>();
            for (int i = 1; i <= 3; ++i) {
                GameObject* star = s.createObject("Star" + std::to_string(i), rw->Rewards_Page->transform());
                star->SetActive(false);
                rw->Stars.push_back(star);
            }
            rw->preLCScoreDoublePopup = s.createObject("Popup");
            rw->doubleCoinsTxt =
                s.createObject("Amount", rw->preLCScoreDoublePopup->transform())->AddComponent<Text>();
            rw->preLCScoreDoublePopup->SetActive(false);
            s.createObject("Defeat")->AddComponent<Defeat_Tween>();
            return true;
        });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("Victory", error)) << error;
        engine.runFrame(0.02f);
        lm = LevelManager::myScript;
        rw = Rewards_Tween::myScript;
        ASSERT_NE(rw, nullptr);
        lm->Selected_Level = 4;  // the cut-down scene has no start points to check it against
    }
    void TearDown() override {
        Log::removeSink(sink);
        AdPageEvent::handler = nullptr;
        PlayerPrefs::DeleteAll();
    }
    void timeLeft(float s) { GameObject::Find("Timer")->GetComponent<TimerScript>()->TimerTimeInSec = s; }
    bool starShown(int v) const { return rw->Stars[v - 1]->activeSelf(); }

    Engine engine;
    LevelManager* lm = nullptr;
    Rewards_Tween* rw = nullptr;
    std::vector<std::string> lines;
    int sink = 0;
};

TEST_F(RewardsTest, VictoryPaysTheRewardAndAHundredPerCheckpointOnce) {
    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins, 300);
    LevelManager::checkPointScore = 2;
    rw->Victory_In();
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Che score ----- 2") != lines.end());
    EXPECT_EQ(rw->Text_Coins->text, "1000");
    EXPECT_EQ(rw->Text_Stars->text, "2*100  200");
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Total_Coins), 1500);
    EXPECT_EQ(GameManager::myScript->AllCoinsTxet[0]->text, "1500");
    EXPECT_EQ(LevelManager::checkPointScore, 0);
    EXPECT_TRUE(rw->Rewards_Page->activeSelf());
    EXPECT_EQ(LastPage::page, AdPageEvent::PageType::LC);
    EXPECT_EQ(LastPage::level, 4);
    EXPECT_EQ(LastPage::score, 1500);

    rw->showPreLCScoreDouble();
    EXPECT_TRUE(rw->preLCScoreDoublePopup->activeSelf());
    EXPECT_EQ(rw->doubleCoinsTxt->text, " 1000");
    rw->doubleMyScore_Skip();
    EXPECT_FALSE(rw->preLCScoreDoublePopup->activeSelf());

    lm->_LFULLDATA->LevelReward = 750;
    rw->Victory_In();  // no checkpoints left to pay
    EXPECT_EQ(rw->Text_Stars->text, "0*100  0");
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Total_Coins), 2250);
}

TEST_F(RewardsTest, SecondStarNeedsMoreThanAThirdOfTheTimeAndThirdAllTheStars) {
    struct Case {
        float left;
        int collected;
        bool second, third;
        int coins;   // TotalLevelCoins afterwards, from 10
        int stored;  // LevelStars4, 0 for none
    };
    const Case cases[] = {
        {30.0f, 0, false, false, 10, 0},  // 30 of 90 is not more than a third
        {31.0f, 0, true, false, 260, 2},
        {30.0f, 3, false, true, 510, 3},  // the third without the second stores 3
        {30.0f, 5, false, true, 510, 3},  // more stars than the level has still count
        {31.0f, 3, true, true, 760, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " s left, " + std::to_string(c.collected) + " stars");
        PlayerPrefs::DeleteKey(MyGamePrefs::LevelStars[3]);
        for (int v = 1; v <= 3; ++v) rw->Stars[v - 1]->SetActive(false);
        rw->TotalLevelCoins = 10;
        timeLeft(c.left);
        lm->CollectedStars = c.collected;
        rw->CheckCoins();
        EXPECT_EQ(starShown(2), c.second);
        EXPECT_EQ(starShown(3), c.third);
        EXPECT_EQ(rw->TotalLevelCoins, c.coins);
        EXPECT_EQ(rw->Text_Coins->text, std::to_string(c.coins));
        EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::LevelStars[3]), c.stored);
    }
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Total_Coins), 0);  // star coins are shown only
}

// A won level pays and stores its stars with the level count; the page that
// opens a second later shows that payment and its star presses store nothing.
TEST_F(RewardsTest, AWinPaidBeforeThePageOpensIsShownNotPaidAgain) {
    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins, 300);
    LevelManager::checkPointScore = 2;
    timeLeft(31.0f);
    lm->CollectedStars = 0;
    rw->PayVictory();
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Total_Coins), 1500);
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::LevelStars[3]), 2);  // the last grant the page will make
    rw->PayVictory();                                               // said twice, paid once
    rw->Victory_In();
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Total_Coins), 1500);
    EXPECT_EQ(rw->Text_Stars->text, "2*100  200");
    EXPECT_EQ(rw->Text_Coins->text, "1000");
    rw->SetStars(1);  // the claim button: star 1 on press, then the rest
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::LevelStars[3]), 2);
    rw->CheckCoins();
    EXPECT_TRUE(starShown(1) && starShown(2));
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::LevelStars[3]), 2);
}

TEST_F(RewardsTest, EachGrantOverwritesTheLevelsStoredStars) {
    rw->SetStars(3);
    EXPECT_EQ(PlayerPrefs::GetString(MyGamePrefs::LevelStars[3]), "");
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::LevelStars[3]), 3);
    rw->SetStars(1);  // level 4 of another country, or a later, poorer victory
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::LevelStars[3]), 1);
    EXPECT_TRUE(starShown(1) && starShown(3));
    for (int bad : {0, 4, -1}) rw->SetStars(bad);
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::LevelStars[3]), 1);
    EXPECT_FALSE(starShown(2));
}

TEST_F(RewardsTest, MissingPerLevelValuesGrantNothingInsteadOfReadingPastTheList) {
    lm->Selected_Level = 7;  // the scene's lists stop at level 4
    timeLeft(500);
    lm->CollectedStars = 9;
    rw->CheckCoins();
    EXPECT_FALSE(starShown(2));
    EXPECT_FALSE(starShown(3));
    EXPECT_FALSE(PlayerPrefs::HasKey(MyGamePrefs::LevelStars[6]));
}

TEST_F(RewardsTest, TheLevelRunOpensAndPaysTheVictoryPage) {
    LevelManager::checkPointScore = 1;
    lm->SetOrbitCamFalse();  // the end of the victory shots
    EXPECT_TRUE(lm->Victory_Page->activeSelf());
    EXPECT_TRUE(rw->Rewards_Page->activeSelf());
    EXPECT_EQ(rw->Text_Stars->text, "1*100  100");
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Total_Coins), 1100);
}

}  // namespace
}  // namespace sky::test
