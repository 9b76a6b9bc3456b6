/*
 * Runs the main page's entrance and exit by tweening the local x of its controls. Menu_In records
 * the menu state, activates the page root and then starts the slides through AfterDelay, either at
 * once or after a wait on the first entry. Menu_Out sends the controls past the screen edges and
 * deactivates the page.
 */
#include "menus/Menu_Tween.h"

#include "core/AdPageEvent.h"
#include "core/FirstRun.h"
#include "core/MenuManager.h"
#include "engine/log/Log.h"
#include "engine/scene/Partner.h"
#include "engine/scene3d/Camera.h"
#include "engine/tween/Tweens.h"

namespace sky {

Menu_Tween* Menu_Tween::myScript = nullptr;

namespace {
constexpr float kSlideSeconds = 0.5f;
constexpr float kOffScreen = 1500.0f;

// Starts one horizontal slide in local space, so x is relative to the parent. A null object is
// skipped, which lets callers pass controls the scene does not have.
void slideX(GameObject* o, float x, float delay) {
    if (!o) return;
    ValueAnimation a;
    a.target = o;
    a.quantity = TweenQuantity::PositionX;
    a.toValue = x;
    a.duration = kSlideSeconds;
    a.delay = delay;
    a.ease = EaseType::easeOutSine;
    a.isLocal = true;
    Tweens::play(a);
}
}  // namespace

void Menu_Tween::Describe(TypeInfo<Menu_Tween>& t) {
    t.field("Ttl_Flight", &Menu_Tween::Ttl_Flight)
        .field("Mcam", &Menu_Tween::Mcam)
        .field("cam3D", &Menu_Tween::cam3D)
        .field("UpgradeCam", &Menu_Tween::UpgradeCam)
        .field("Bg", &Menu_Tween::Bg)
        .field("Envi3D", &Menu_Tween::Envi3D)
        .field("Btn_Lb", &Menu_Tween::Btn_Lb)
        .field("Btn_Ach", &Menu_Tween::Btn_Ach)
        .field("Btn_SignIn", &Menu_Tween::Btn_SignIn)
        .field("Btn_Share", &Menu_Tween::Btn_Share)
        .field("Btn_Bonus", &Menu_Tween::Btn_Bonus)
        .field("Btn_Fly", &Menu_Tween::Btn_Fly)
        .field("Btn_Opt", &Menu_Tween::Btn_Opt)
        .field("Btn_Store", &Menu_Tween::Btn_Store)
        .field("Btn_Mg", &Menu_Tween::Btn_Mg)
        .field("Btn_Exit", &Menu_Tween::Btn_Exit)
        .field("Btn_Packs", &Menu_Tween::Btn_Packs)
        .field("Page", &Menu_Tween::Page)
        .operation("Menu_In", &Menu_Tween::Menu_In)
        .operation("Menu_Out", &Menu_Tween::Menu_Out)
        .operation("AfterDelay", &Menu_Tween::AfterDelay)
        .instance(&Menu_Tween::myScript);
}

void Menu_Tween::Awake() {
    // The hangar camera starts disabled, so it does not draw until something enables it.
    if (UpgradeCam) UpgradeCam->setEnabled(false);
}

void Menu_Tween::Menu_In() {
    Log::info("In");
    FirstRun::InitMainPageEntry();
    if (MenuManager::myScript) MenuManager::myScript->GameState = MenuManager::MenuState::Menu;
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_Button"));
    if (Page) Page->SetActive(true);
    // The flag is static and cleared before the wait begins, so a later entry in the same process,
    // even after a scene reload, skips the delay. Invoke finds the method by its string, which
    // must match the name AfterDelay.
    if (ComingFromStart) {
        ComingFromStart = false;
        Invoke("AfterDelay", kFirstEntryDelay);
    } else {
        AfterDelay();
    }
    AdPageEvent::RunActions(AdPageEvent::PageType::Menu, 1);
}

void Menu_Tween::AfterDelay() {
    if (Bg) Bg->SetActive(true);
    // The title moves first and the other controls follow in a stagger. The last starts at 1.5 s
    // and takes 0.5 s, so the page settles 2 s after this call, or 6.8 s after a delayed first
    // entry.
    slideX(Ttl_Flight, 29, 0);
    slideX(Btn_Lb, -468, 1.25f);
    slideX(Btn_Ach, -378, 1.25f);
    slideX(Btn_Share, -250, 1.5f);
    slideX(Btn_Fly, 32, 1.25f);
    slideX(Btn_Opt, 468, 1.3f);
    slideX(Btn_Store, 378, 1.35f);
    slideX(Btn_Mg, -359, 1.4f);
    slideX(Btn_Exit, -468, 1.4f);
    slideX(Btn_Packs, -314, 1.35f);
}

void Menu_Tween::Menu_Out() {
    if (Bg) Bg->SetActive(false);
    // This group leaves to the left and the next one to the right.
    for (GameObject* o : {Ttl_Flight, Btn_Lb, Btn_Ach, Btn_SignIn, Btn_Share, Btn_Bonus, Btn_Exit, Btn_Packs})
        slideX(o, -kOffScreen, 0);
    for (GameObject* o : {Btn_Fly, Btn_Opt, Btn_Store, Btn_Mg}) slideX(o, kOffScreen, 0);
    if (Page) Page->SetActive(false);
}

SKY_COMPONENT(Menu_Tween)

}  // namespace sky
