/*
 * Turns the outcome of a rewarded video into its effect on the game. VideoRewardCallback looks up
 * in AdManager what the video was started for, then either credits coins or tells GameManager to
 * continue or cancel the interrupted run. Coin credits go through AddCoins, which updates the
 * balance in PlayerPrefs before the menu and game texts are refreshed.
 */
#include "publisher/CallbacksController.h"

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Partner.h"

namespace sky {

CallbacksController* CallbacksController::instance = nullptr;

void CallbacksController::Describe(TypeInfo<CallbacksController>& t) {
    t.instance(&CallbacksController::instance);
}

void CallbacksController::Awake() {
    // A second copy leaves a live first one in charge; only a missing or destroyed instance is
    // replaced.
    if (instance && instance != this && !instance->isDestroyed()) return;
    instance = this;
}

void CallbacksController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CallbacksController::VideoRewardCallback(bool isRewarded) {
    using R = AdManager::RewardType;
    const AdManager* m = AdManager::instance;
    if (!m) return;
    GameManager* game = GameManager::myScript;
    // The kind and the coin count are read now, not passed in, so AdManager's fields must still
    // describe the video that has just ended.
    switch (m->VideoRewardType) {
        case R::Coins:
            if (!isRewarded) break;
            Log::info("------ Give coins as reward");
            AddCoins(m->VideoRewardCoins, AdManager::RewardDescType::WatchVideo, R::Coins);
            if (MenuManager::myScript) MenuManager::myScript->SetCoinsToAllText();
            break;
        case R::DoubleCoins:
            if (isRewarded) Log::info("----- Give Double coins as reward");
            break;
        case R::Resume:
            if (isRewarded) {
                Log::info("----- Resume Game play");
                if (game) game->After_CrashVideoSuccess();
            } else {
                Log::info("-----Failed to load ad Resume Game play");
                if (game) game->Cancel_CrashVideoAd();
            }
            break;
        case R::ResumeTime:
            Log::info("----- Resume Game play");
            if (game) isRewarded ? game->After_VideoSuccess() : game->Cancel_CrashVideoAd();
            break;
        case R::WelcomeGift:
        case R::WatchVideoAgain:
            break;
    }
}

void CallbacksController::AddCoins(int coins, AdManager::RewardDescType rewardDescType,
                                   AdManager::RewardType rewardType) {
    using R = AdManager::RewardType;
    if (rewardType != R::WelcomeGift && rewardType != R::WatchVideoAgain) {
        // The pop-up gets the amount and the reason as a pair: 100 coins for a watched video
        // arrive as [100, 1].
        Json arg = Json::array({coins, static_cast<int>(rewardDescType)});
        if (!Partner::call("CoinsAddedPopUp", "Open", arg))
            Log::info([&](LogText& t) { t << "Coins added: " << coins; });
    }
    if (coins < 1) return;
    // Checked before adding: a balance near the top of an int stays there.
    const int before = PlayerPrefs::GetInt(MyGamePrefs::Total_Coins);
    // With 2147483600 coins and a reward of 100, the limit is 2147483547; the balance is above it,
    // so the result is 2147483647 instead of an overflow.
    const int after = before > INT32_MAX - coins ? INT32_MAX : before + coins;
    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins, after);
    if (MenuManager::myScript) MenuManager::myScript->SetCoinsToAllText();
    if (GameManager::myScript) GameManager::myScript->UpDateCoinsText();
}

SKY_COMPONENT(CallbacksController)

}  // namespace sky
