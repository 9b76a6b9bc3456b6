/*
 * Turns menu clicks into stored choices and page changes. CheckClick and LoadGame both pass
 * through StoreHangarChoice before leaving the hangar, while the level loaders save level and
 * theme through storeLevel. Theme 1 then opens the loading scene at once; themes 2 and 3 only name
 * the target scene and bring up the hangar, so the scene change is left for a later step.
 */
#include "core/MenuManager.h"

#include "core/FirstRun.h"
#include "core/LoadingManager.h"
#include "core/MyGamePrefs.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Partner.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/ui/Text.h"

namespace sky {

MenuManager* MenuManager::myScript = nullptr;

namespace {
// The highest slot, 15, reads index 13 of Unlocked_Flights, so raising this bound needs a matching
// entry there.
constexpr int kHangarSlots = 15;

float hangarSlot() {
    // Preset to 1, which stays the answer if the lookup writes nothing.
    float slot = 1;
    Partner::getFloat(Partner::find("Upgrade_Tween"), "PlaneCount", slot);
    return slot;
}
}  // namespace

void MenuManager::Describe(TypeInfo<MenuManager>& t) {
    t.field("AllCoinsTxet", &MenuManager::AllCoinsTxet)
        .enumField("GameState", &MenuManager::GameState,
                   {"Menu", "Options", "Store", "Phase1", "Phase2", "Phase3", "Flights", "Exit", "DailyBonus",
                    "Packs", "StorePopUp"})
        .field("_PrevPage", &MenuManager::_PrevPage)
        .operation("OpenUpgrade", &MenuManager::OpenUpgrade)
        .operation("OpenStore", &MenuManager::OpenStore)
        .operation("SetCoinsToAllText", &MenuManager::SetCoinsToAllText)
        .operation("CheckClick", &MenuManager::CheckClick)
        .operation("LoadGame", &MenuManager::LoadGame)
        .operation("Load_Theme1Lvl", &MenuManager::Load_Theme1Lvl)
        .operation("Load_Theme2Lvl", &MenuManager::Load_Theme2Lvl)
        .operation("Load_Theme3Lvl", &MenuManager::Load_Theme3Lvl)
        .instance(&MenuManager::myScript);
}

// The limits are exclusive: 2500 MB gives level 1 and 1900 MB gives level 0.
int MenuManager::qualityLevelFor(int memoryMb) {
    if (memoryMb > 2500) return 2;
    if (memoryMb > 1900) return 1;
    return 0;
}

void MenuManager::Start() {
    QualitySettings::SetQualityLevel(qualityLevelFor(QualitySettings::systemMemorySize()), true);
    QualitySettings::setNeverSleep(true);
    // Runs before the wallet is read below, so coins stored here already show in the displays.
    FirstRun::RunMenuStart();
    if (ComingForUpgrade) {
        OpenUpgrade();
    } else {
        Partner::call("Menu_Tween", "Menu_In");
        Partner::call("SoundsManager", "PlaySoundLoop", std::string("Sound_Menu"));
    }
    SetCoinsToAllText();
    Log::info(std::string("ComingForUpgrade ") + (ComingForUpgrade ? "True" : "False"));
}

void MenuManager::OpenUpgrade() {
    // Cleared on use, so one request opens the hangar once and a later menu start shows the main
    // page unless the flag is set again.
    ComingForUpgrade = false;
    Partner::call("Menu_Tween", "Menu_Out");
    Partner::call("Upgrade_Tween", "Upgrade_In");
}

void MenuManager::OpenStore(GameObject* PrevPage) {
    _PrevPage = PrevPage;
    // Taken before the store is called, while GameState still names the page underneath. GameState
    // itself is not changed here.
    _PrevState = GameState;
    if (PrevPage) PrevPage->SetActive(false);
    Partner::call("Store_Tween", "Store_In");
}

void MenuManager::SetCoinsToAllText() {
    const std::string coins = std::to_string(PlayerPrefs::GetInt(MyGamePrefs::Total_Coins));
    for (std::size_t i = 0; i < AllCoinsTxet.size() && i < 4; ++i)
        if (AllCoinsTxet[i]) AllCoinsTxet[i]->text = coins;
}

// The slot is cut to a whole number before the range check, so 2.9 means slot 2 and 0.5 falls back
// to slot 1. Only the exact text "false" locks an aeroplane; any other stored value lets it
// through. Slot 5, for example, is judged by index 3.
bool MenuManager::StoreHangarChoice() {
    int slot = static_cast<int>(hangarSlot());
    if (slot < 1 || slot > kHangarSlots) {
        Log::warning("MenuManager: hangar slot " + std::to_string(slot) +
                     " does not exist; flying aeroplane 1");
        slot = 1;
    }
    // Slot 1 is always free; slot s is unlocked by key p(s-1).
    if (slot > 1 && PlayerPrefs::GetString(
                        MyGamePrefs::Unlocked_Flights[static_cast<std::size_t>(slot - 2)]) == "false") {
        Log::warning("MenuManager: aeroplane " + std::to_string(slot) + " is locked");
        return false;
    }
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Flight, slot);
    return true;
}

void MenuManager::CheckClick() {
    Log::info("LAonce");
    // A locked aeroplane ends the click here, before any page moves, so the hangar stays open and
    // the earlier choice stays stored.
    if (!StoreHangarChoice()) return;
    Partner::call("Upgrade_Tween", "Upgrade_Out");
    Partner::call("Phase_Tween", "showCountries");
}

void MenuManager::LoadGame() {
    Log::info("Lonce");
    // Same gate as in CheckClick, but this path goes on to the levels instead of the countries.
    if (!StoreHangarChoice()) return;
    Partner::call("Upgrade_Tween", "Upgrade_Out");
    Partner::call("Phase_Tween", "OpenLevels");
}

void MenuManager::storeLevel(int level, int theme) {
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, level);
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Theme, theme);
}

void MenuManager::Load_Theme1Lvl(int LvlCount) {
    storeLevel(LvlCount, 1);
    LoadingManager::LoadThroughLoading("GameplayEurope");
}

void MenuManager::Load_Theme2Lvl(int LvlCount) {
    storeLevel(LvlCount, 2);
    // Only records the target; SceneName keeps it until the loading scene is opened.
    LoadingManager::SceneName = "GameplayEurope";
    Partner::call("Upgrade_Tween", "Upgrade_In");
}

void MenuManager::Load_Theme3Lvl(int LvlCount) {
    storeLevel(LvlCount, 3);
    LoadingManager::SceneName = "GameplayEurope";
    Partner::call("Upgrade_Tween", "Upgrade_In");
}

SKY_COMPONENT(MenuManager)

}  // namespace sky
