#include "menus/Rewards_Tween.h"

#include "core/AdPageEvent.h"
#include "core/GameManager.h"
#include "core/LevelFullData.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/scene/Partner.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"

namespace sky {

Rewards_Tween* Rewards_Tween::myScript = nullptr;

namespace {

void setActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Entry `index` of a per-level list; false when the scene's list stops short.
template <class T>
bool entry(const std::vector<T>& list, int index, T& out) {
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    out = list[index];
    return true;
}

}  // namespace

void Rewards_Tween::Describe(TypeInfo<Rewards_Tween>& t) {
    t.field("Rewards_Page", &Rewards_Tween::Rewards_Page)
        .field("Text_Coins", &Rewards_Tween::Text_Coins)
        .field("Text_Stars", &Rewards_Tween::Text_Stars)
        .field("TotalLevelCoins", &Rewards_Tween::TotalLevelCoins)
        .field("Stars", &Rewards_Tween::Stars)
        .field("preLCScoreDoublePopup", &Rewards_Tween::preLCScoreDoublePopup)
        .field("doubleCoinsTxt", &Rewards_Tween::doubleCoinsTxt)
        .operation("Victory_In", &Rewards_Tween::Victory_In)
        .operation("CheckCoins", &Rewards_Tween::CheckCoins)
        .operation("SetStars", &Rewards_Tween::SetStars)
        .operation("showPreLCScoreDouble", &Rewards_Tween::showPreLCScoreDouble)
        .operation("doubleMyScore_Skip", &Rewards_Tween::doubleMyScore_Skip)
        .operation("delayHide", &Rewards_Tween::delayHide)
        .operation("doubleMyScoreWithVideo", &Rewards_Tween::doubleMyScoreWithVideo)
        .instance(&Rewards_Tween::myScript);
}

int Rewards_Tween::levelReward() const {
    if (const LevelManager* lm = LevelManager::myScript; lm && lm->_LFULLDATA)
        return lm->_LFULLDATA->LevelReward;
    Log::warning("Rewards_Tween: the running level has no level data; no level reward");
    return 0;
}

int Rewards_Tween::level() const {
    if (const LevelManager* lm = LevelManager::myScript) return lm->Selected_Level;
    return PlayerPrefs::GetInt(MyGamePrefs::Selected_Level);
}

void Rewards_Tween::Victory_In() {
    const int checkpoints = LevelManager::checkPointScore;
    Log::info("Che score ----- " + std::to_string(checkpoints));
    const int reward = levelReward();
    const int bonus = checkpoints * kCoinsPerCheckpoint;
    if (Text_Coins) Text_Coins->text = std::to_string(reward);
    if (Text_Stars) Text_Stars->text = std::to_string(checkpoints) + "*100  " + std::to_string(bonus);

    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins,
                        PlayerPrefs::GetInt(MyGamePrefs::Total_Coins) + reward + bonus);
    if (GameManager::myScript) GameManager::myScript->UpDateCoinsText();

    // Paid once: the bonus is cleared with the payment.
    LevelManager::checkPointScore = 0;
    setActive(Rewards_Page, true);
    AdPageEvent::RunActions(AdPageEvent::PageType::LC, PlayerPrefs::GetInt(MyGamePrefs::Selected_Level),
                            PlayerPrefs::GetInt(MyGamePrefs::Total_Coins));
}

void Rewards_Tween::CheckCoins() {
    const LevelManager* lm = LevelManager::myScript;
    const int i = level() - 1;

    // Second star: more than a third of the level's reference time left.
    float left = 0, reference = 0;
    if (!Partner::getFloat(Partner::find("TimerScript"), "TimerTimeInSec", left)) {
        Log::warning("Rewards_Tween: no level timer; the second star is not judged");
    } else if (!lm || !entry(lm->LevelTime, i, reference)) {
        Log::warning("Rewards_Tween: level " + std::to_string(i + 1) +
                     " has no reference time; no second star");
    } else if (left > reference / 3.0f) {
        Log::info("This is star 2");
        Vector3 coins;
        entry(lm->StarValues, i, coins);
        TotalLevelCoins += static_cast<int>(coins.y);
        SetStars(2);
    }

    // Third star: every star of the level collected (more counts too).
    int needed = 0;
    if (!lm || !entry(lm->TotalStarsInLevel, i, needed)) {
        Log::warning("Rewards_Tween: level " + std::to_string(i + 1) + " has no star count; no third star");
    } else if (lm->CollectedStars >= needed) {
        Log::info("This is star 3");
        Vector3 coins;
        entry(lm->StarValues, i, coins);
        TotalLevelCoins += static_cast<int>(coins.z);
        SetStars(3);
    }

    if (Text_Coins) Text_Coins->text = std::to_string(TotalLevelCoins);
}

void Rewards_Tween::SetStars(int Value) {
    if (Value < 1 || Value > 3) return;
    if (Value - 1 < static_cast<int>(Stars.size())) setActive(Stars[Value - 1], true);
    const int n = level();
    if (n < 1 || n > static_cast<int>(MyGamePrefs::LevelStars.size())) {
        Log::warning("Rewards_Tween: level " + std::to_string(n) + " has no star key");
        return;
    }
    // Each grant overwrites the level's stored count, even with a lower one.
    PlayerPrefs::SetInt(MyGamePrefs::LevelStars[n - 1], Value);
}

void Rewards_Tween::showPreLCScoreDouble() {
    if (doubleCoinsTxt) doubleCoinsTxt->text = " " + std::to_string(levelReward());
    setActive(preLCScoreDoublePopup, true);
}

void Rewards_Tween::doubleMyScore_Skip() {
    setActive(preLCScoreDoublePopup, false);
}

void Rewards_Tween::delayHide() {
    setActive(preLCScoreDoublePopup, false);
}

SKY_COMPONENT(Rewards_Tween)

}  // namespace sky
