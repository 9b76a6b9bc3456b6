/*
 * Pays out a won level and grants its stars. Payment and display are separate steps: pay updates
 * the wallet and keeps the figures, and Victory_In shows them. PayVictory can run first, in which
 * case flags stop Victory_In from paying again and SetStars from storing again. judgeStars is the
 * one source for stars 2 and 3, used both for the early store and for the page's later grants
 * through CheckCoins.
 */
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
        .operation("PayVictory", &Rewards_Tween::PayVictory)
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

// The running level wins over the stored selection, which is used only when there is no level
// manager.
int Rewards_Tween::level() const {
    if (const LevelManager* lm = LevelManager::myScript) return lm->Selected_Level;
    return PlayerPrefs::GetInt(MyGamePrefs::Selected_Level);
}

void Rewards_Tween::pay() {
    // The figures are copied before the counter is cleared, because Victory_In shows them later.
    // With a reward of 500 and 3 checkpoints the bonus is 300, and the wallet grows by 800.
    paidCheckpoints_ = LevelManager::checkPointScore;
    paidReward_ = levelReward();
    paidBonus_ = paidCheckpoints_ * kCoinsPerCheckpoint;
    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins,
                        PlayerPrefs::GetInt(MyGamePrefs::Total_Coins) + paidReward_ + paidBonus_);
    // Paid once: the bonus is cleared with the payment.
    LevelManager::checkPointScore = 0;
}

void Rewards_Tween::PayVictory() {
    // A repeated call before the page opens must not pay a second time.
    if (prepaid_) return;
    pay();
    prepaid_ = true;
    // The page grants star 1, then 2 and 3 as earned; the last grant is what stays stored.
    const StarJudgement stars = judgeStars();
    // The highest earned star wins: if the third is earned but not the second, 3 is stored.
    storeStars(stars.third ? 3 : stars.second ? 2 : 1);
    // Unlike prepaid_, this stays set for the life of the component, so the page's later SetStars
    // calls only light the stars.
    starsStored_ = true;
}

void Rewards_Tween::Victory_In() {
    if (!prepaid_) pay();
    // One early payment covers one opening of the page; the next opening pays for itself unless
    // PayVictory runs again.
    prepaid_ = false;
    Log::info("Che score ----- " + std::to_string(paidCheckpoints_));
    if (Text_Coins) Text_Coins->text = std::to_string(paidReward_);
    if (Text_Stars)
        Text_Stars->text = std::to_string(paidCheckpoints_) + "*100  " + std::to_string(paidBonus_);
    if (GameManager::myScript) GameManager::myScript->UpDateCoinsText();
    setActive(Rewards_Page, true);
    AdPageEvent::RunActions(AdPageEvent::PageType::LC, PlayerPrefs::GetInt(MyGamePrefs::Selected_Level),
                            PlayerPrefs::GetInt(MyGamePrefs::Total_Coins));
}

// Changes nothing, so it can run both for the early store and for the page. The second star
// depends on the timer at the moment of the call. Missing data costs only the star that needs it,
// with a warning.
Rewards_Tween::StarJudgement Rewards_Tween::judgeStars() const {
    StarJudgement j;
    const LevelManager* lm = LevelManager::myScript;
    // The per-level lists are 0-based, so level 1 reads entry 0. In StarValues, y holds the coins
    // for star 2 and z those for star 3.
    const int i = level() - 1;
    Vector3 coins;
    if (lm) entry(lm->StarValues, i, coins);

    // Second star: more than a third of the level's reference time left.
    float left = 0, reference = 0;
    if (!Partner::getFloat(Partner::find("TimerScript"), "TimerTimeInSec", left)) {
        Log::warning("Rewards_Tween: no level timer; the second star is not judged");
    } else if (!lm || !entry(lm->LevelTime, i, reference)) {
        Log::warning("Rewards_Tween: level " + std::to_string(i + 1) +
                     " has no reference time; no second star");
    } else if (left > reference / 3.0f) {
        j.second = true;
        j.secondCoins = static_cast<int>(coins.y);
    }

    // Third star: every star of the level collected (more counts too).
    int needed = 0;
    if (!lm || !entry(lm->TotalStarsInLevel, i, needed)) {
        Log::warning("Rewards_Tween: level " + std::to_string(i + 1) + " has no star count; no third star");
    } else if (lm->CollectedStars >= needed) {
        j.third = true;
        j.thirdCoins = static_cast<int>(coins.z);
    }
    return j;
}

// Grants whichever of stars 2 and 3 were earned, each on its own terms. TotalLevelCoins
// accumulates, so a second call adds the same coins again; the label then shows this total in
// place of the reward written by Victory_In.
void Rewards_Tween::CheckCoins() {
    const StarJudgement j = judgeStars();
    if (j.second) {
        Log::info("This is star 2");
        TotalLevelCoins += j.secondCoins;
        SetStars(2);
    }
    if (j.third) {
        Log::info("This is star 3");
        TotalLevelCoins += j.thirdCoins;
        SetStars(3);
    }
    if (Text_Coins) Text_Coins->text = std::to_string(TotalLevelCoins);
}

void Rewards_Tween::SetStars(int Value) {
    // Values outside 1 to 3 are ignored. A Stars list that is too short only loses the picture;
    // the count can still be stored.
    if (Value < 1 || Value > 3) return;
    if (Value - 1 < static_cast<int>(Stars.size())) setActive(Stars[Value - 1], true);
    // A won level stored its stars with the level count; the page only shows them.
    if (!starsStored_) storeStars(Value);
}

void Rewards_Tween::storeStars(int value) {
    const int n = level();
    // Guards the n - 1 index below: a level without a key is logged and stores nothing.
    if (n < 1 || n > static_cast<int>(MyGamePrefs::LevelStars.size())) {
        Log::warning("Rewards_Tween: level " + std::to_string(n) + " has no star key");
        return;
    }
    // Each grant overwrites the level's stored count, even with a lower one.
    PlayerPrefs::SetInt(MyGamePrefs::LevelStars[n - 1], value);
}

void Rewards_Tween::showPreLCScoreDouble() {
    // Shows the plain level reward, without the checkpoint bonus; nothing is paid here.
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
