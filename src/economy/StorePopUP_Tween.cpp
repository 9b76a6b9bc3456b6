/*
 * Scales the store pop-up in and out and keeps the menu's page record in step. PopUp_In shows the
 * root before its elements grow; PopUp_Out starts the shrink, hands over to the next page by the
 * parity of State, and leaves hiding the root to a delayed closed().
 */
#include "economy/StorePopUP_Tween.h"

#include "core/MenuManager.h"
#include "economy/PageMotion.h"
#include "economy/UpgradeControl.h"
#include "economy/Upgrade_Tween.h"

namespace sky {

StorePopUP_Tween* StorePopUP_Tween::myScript = nullptr;

namespace {
constexpr float kInSeconds = 0.5f;
constexpr float kOutSeconds = 0.25f;
constexpr float kFrameScale = 0.7f;
}  // namespace

void StorePopUP_Tween::Describe(TypeInfo<StorePopUP_Tween>& t) {
    t.field("Objs", &StorePopUP_Tween::Objs)
        .field("Page", &StorePopUP_Tween::Page)
        .operation("PopUp_In", &StorePopUP_Tween::PopUp_In)
        .operation("PopUp_Out", &StorePopUP_Tween::PopUp_Out)
        .operation("closed", &StorePopUP_Tween::closed)
        .instance(&StorePopUP_Tween::myScript);
}

void StorePopUP_Tween::PopUp_In() {
    // A closed() still waiting from the last closing would hide a pop-up reopened within its 0.25
    // seconds.
    CancelInvoke("closed");
    if (Page) Page->SetActive(true);
    for (std::size_t i = 0; i < Objs.size(); ++i)
        PageMotion::scaleXY(Objs[i], i == 0 ? kFrameScale : 1, kInSeconds);
    PageMotion::buttonSound();
    if (MenuManager::myScript) MenuManager::myScript->GameState = MenuManager::MenuState::StorePopUp;
}

void StorePopUP_Tween::PopUp_Out(int State) {
    for (GameObject* o : Objs) PageMotion::scaleXY(o, 0, kOutSeconds);
    // The pop-up gives the keys back once it has shrunk away.
    Invoke("closed", kOutSeconds);
    // Comparing with 0 also accepts negative odd values, as -1 % 2 is -1. On this branch neither
    // this method nor Upgrade_Out writes GameState, so it stays as it was until another page sets
    // it.
    if (State % 2 != 0) {
        if (Upgrade_Tween::myScript) Upgrade_Tween::myScript->Upgrade_Out();
    } else if (MenuManager::myScript) {
        MenuManager::myScript->GameState = MenuManager::MenuState::Flights;
    }
    if (UpgradeControl::myScript && UpgradeControl::myScript->CameraUpgrade)
        UpgradeControl::myScript->CameraUpgrade->SetActive(true);
}

void StorePopUP_Tween::closed() {
    if (Page) Page->SetActive(false);
}

SKY_COMPONENT(StorePopUP_Tween)

}  // namespace sky
