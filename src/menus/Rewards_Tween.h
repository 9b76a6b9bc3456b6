#pragma once
// The victory page of the gameplay scene. Victory_In pays the level's reward
// plus 100 coins per checkpoint into the wallet and shows the panel; the
// page's animation or controls then grant the stars (SetStars(1), CheckCoins
// for the second and third) and open the reward pop-up. Star coins are shown
// on the page only; the wallet gets the reward and the checkpoints.
//
// A won level calls PayVictory a second before the page opens, inside the
// transaction that counts the level, so the coins and the level's stars are
// stored with the count or not at all; the page then only shows them.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class Rewards_Tween : public Component {
public:
    static constexpr int kCoinsPerCheckpoint = 100;

    static Rewards_Tween* myScript;

    GameObject* Rewards_Page = nullptr;
    Text* Text_Coins = nullptr;      // coins of the level, then of the stars granted
    Text* Text_Stars = nullptr;      // checkpoint bonus line, e.g. "2*100  200"
    int TotalLevelCoins = 0;         // coins of the stars granted here; grows from its scene value
    std::vector<GameObject*> Stars;  // entry v-1 is star v
    GameObject* preLCScoreDoublePopup = nullptr;
    Text* doubleCoinsTxt = nullptr;

    static void Describe(TypeInfo<Rewards_Tween>& t);

    // Pays the wallet and stores the stars this victory earns; the next
    // Victory_In then shows that payment instead of paying again.
    void PayVictory();
    void Victory_In();
    void CheckCoins();
    void SetStars(int Value);
    void showPreLCScoreDouble();
    void doubleMyScore_Skip();
    void delayHide();
    // The pop-up's double control: no behaviour of its own.
    void doubleMyScoreWithVideo() {}

private:
    struct StarJudgement {
        bool second = false, third = false;
        int secondCoins = 0, thirdCoins = 0;
    };
    // The second and third stars of the running level, as the page grants them.
    StarJudgement judgeStars() const;
    void storeStars(int value);
    // The wallet payment and the figures the page shows.
    void pay();
    bool prepaid_ = false;      // PayVictory paid what the next Victory_In shows
    bool starsStored_ = false;  // PayVictory stored this win's stars
    int paidReward_ = 0;
    int paidBonus_ = 0;
    int paidCheckpoints_ = 0;

    // The level's reward, or 0 (with a warning) when the running level has no data.
    int levelReward() const;
    // Level number the stars and per-level lists are kept under.
    int level() const;
};

}  // namespace sky
