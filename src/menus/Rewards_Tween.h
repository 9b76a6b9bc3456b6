#pragma once
// The victory page of the gameplay scene. Victory_In pays the level's reward
// plus 100 coins per checkpoint into the wallet and shows the panel; the
// page's animation or controls then grant the stars (SetStars(1), CheckCoins
// for the second and third) and open the reward pop-up. Star coins are shown
// on the page only; the wallet gets the reward and the checkpoints.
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

    void Victory_In();
    void CheckCoins();
    void SetStars(int Value);
    void showPreLCScoreDouble();
    void doubleMyScore_Skip();
    void delayHide();
    // The pop-up's double control: no behaviour of its own.
    void doubleMyScoreWithVideo() {}

private:
    // The level's reward, or 0 (with a warning) when the running level has no data.
    int levelReward() const;
    // Level number the stars and per-level lists are kept under.
    int level() const;
};

}  // namespace sky
