/*
 * Opens and closes the settings panel; opening also records Options as the menu state and plays
 * the button sound, while closing only hides the panel and leaves the recorded state unchanged.
 */
#include "menus/Opt_Tween.h"

#include "core/MenuManager.h"
#include "engine/scene/Partner.h"

namespace sky {

Opt_Tween* Opt_Tween::myScript = nullptr;

void Opt_Tween::Describe(TypeInfo<Opt_Tween>& t) {
    t.field("SettingPage", &Opt_Tween::SettingPage)
        .operation("Opt_In", &Opt_Tween::Opt_In)
        .operation("Opt_Out", &Opt_Tween::Opt_Out)
        .instance(&Opt_Tween::myScript);
}

void Opt_Tween::Opt_In() {
    if (MenuManager::myScript) MenuManager::myScript->GameState = MenuManager::MenuState::Options;
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_Button"));
    if (SettingPage) SettingPage->SetActive(true);
}

void Opt_Tween::Opt_Out() {
    if (SettingPage) SettingPage->SetActive(false);
}

SKY_COMPONENT(Opt_Tween)

}  // namespace sky
