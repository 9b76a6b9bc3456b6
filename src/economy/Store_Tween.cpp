#include "economy/Store_Tween.h"

#include <memory>

#include "core/AdRewardVideo.h"
#include "core/MenuManager.h"
#include "economy/CoinWallet.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Partner.h"
#include "mission/ScaleEffect.h"

namespace sky {

Store_Tween* Store_Tween::myScript = nullptr;

namespace {
constexpr const char* kPublisher = "AdManager";
constexpr const char* kMoreGames = "ShowMoreGames";

ScaleEffect* panel(const std::vector<ScaleEffect*>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : nullptr;
}
}  // namespace

void Store_Tween::Describe(TypeInfo<Store_Tween>& t) {
    t.field("StoreContent", &Store_Tween::StoreContent)
        .field("Panels", &Store_Tween::Panels)
        .field("RandomANum", &Store_Tween::RandomANum)
        .field("Btn_Mg", &Store_Tween::Btn_Mg)
        .operation("Store_In", &Store_Tween::Store_In)
        .operation("Store_Out", &Store_Tween::Store_Out)
        .operation("afterdelay", &Store_Tween::afterdelay)
        .operation("WatchANdEarnn", &Store_Tween::WatchANdEarnn)
        .operation("Moregamess", &Store_Tween::Moregamess)
        .instance(&Store_Tween::myScript);
}

bool Store_Tween::moreGamesAvailable() {
    return Partner::hasOperation(Partner::find(kPublisher), kMoreGames);
}

void Store_Tween::showMoreGamesControl(GameObject* control) {
    if (control) control->SetActive(moreGamesAvailable());
}

void Store_Tween::Store_In() {
    CancelInvoke("afterdelay");  // reopened before the last closing finished
    if (StoreContent) StoreContent->SetActive(true);
    if (MenuManager::myScript) MenuManager::myScript->GameState = MenuManager::MenuState::Store;
    // A panel drawn last time and not yet put to rest (reopened at once) stops first.
    if (ScaleEffect* last = panel(Panels, RandomANum)) last->setEnabled(false);
    RandomANum = Random::Range(0, kPanels);
    if (ScaleEffect* chosen = panel(Panels, RandomANum)) chosen->setEnabled(true);
    showMoreGamesControl(Btn_Mg);
}

void Store_Tween::Store_Out() {
    if (ScaleEffect* chosen = panel(Panels, RandomANum)) chosen->setEnabled(false);
    if (MenuManager* m = MenuManager::myScript; m && m->GameState == MenuManager::MenuState::Store)
        m->GameState = m->_PrevState;
    Invoke("afterdelay", kReturnDelay);
}

void Store_Tween::afterdelay() {
    // When the packs page took the store's place it hands back to the store, not to the page
    // under it: shown now, that page would take the keys from the packs page.
    if (MenuManager* m = MenuManager::myScript;
        m && m->_PrevPage && m->GameState != MenuManager::MenuState::Packs)
        m->_PrevPage->SetActive(true);
    if (StoreContent) StoreContent->SetActive(false);
}

void Store_Tween::WatchANdEarnn() {
    // An ad network that reports twice still pays once.
    auto paid = std::make_shared<bool>(false);
    const bool shown = AdRewardVideo::ShowRewardVideoWithCallback([paid](bool rewarded) {
        if (!rewarded) {
            Log::info("Store: video skipped, no coins");
            return;
        }
        if (*paid) return;
        *paid = true;
        CoinWallet::add(kWatchCoins);
        CoinWallet::refreshTexts();
        Log::info("Store: earned " + std::to_string(kWatchCoins) + " coins");
    });
    if (!shown) Log::info("Store: no rewarded video to show");
}

void Store_Tween::Moregamess() {
    if (!Partner::call(kPublisher, kMoreGames)) Log::info("Store: no more-games page");
}

SKY_COMPONENT(Store_Tween)

}  // namespace sky
