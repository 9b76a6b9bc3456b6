/*
 * Steps through the hangar's slots, moving the camera and details panels with tweens, and swaps
 * cameras as the page opens and closes. PlaneCount is the shared position and counts from 1, while
 * the lists count from 0, so both moves change it first and then derive the index from it.
 * Upgrade_Out hides the page but leaves GameState alone, so its caller has to bring up the next
 * page, as BackToMenu does with Menu_In.
 */
#include "economy/Upgrade_Tween.h"

#include "core/AdPageEvent.h"
#include "core/LoadingManager.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "core/Phase_Tween.h"
#include "economy/UpgradeControl.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Partner.h"
#include "engine/scene3d/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "menus/Menu_Tween.h"

namespace sky {

Upgrade_Tween* Upgrade_Tween::myScript = nullptr;

namespace {
// Shared by the panels and the camera, so both arrive together.
constexpr float kMoveSeconds = 0.5f;

// An index outside the list gives null, which slidePanel and showSlot accept, so lists shorter
// than kSlots are allowed.
GameObject* at(const std::vector<GameObject*>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : nullptr;
}
void slidePanel(GameObject* panel, float x) {
    if (!panel) return;
    ValueAnimation a;
    a.target = panel;
    a.quantity = TweenQuantity::PositionX;
    a.toValue = x;
    a.duration = kMoveSeconds;
    a.ease = EaseType::easeOutSine;
    a.isLocal = true;
    Tweens::play(a);
}
void setAlpha(Image* img, float alpha) {
    // The whole colour is written, so a tint set on the image is replaced by white.
    if (img) img->color = Color(1, 1, 1, alpha);
}
void enable(Camera* c, bool on) {
    if (c) c->setEnabled(on);
}
void buttonSound() {
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_Button"));
}
}  // namespace

void Upgrade_Tween::Describe(TypeInfo<Upgrade_Tween>& t) {
    t.field("Planes", &Upgrade_Tween::Planes)
        .field("PlaneDetails", &Upgrade_Tween::PlaneDetails)
        .field("Btn_BackA", &Upgrade_Tween::Btn_BackA)
        .field("Btn_NextA", &Upgrade_Tween::Btn_NextA)
        .field("UpgradePage", &Upgrade_Tween::UpgradePage)
        .field("PlaneCount", &Upgrade_Tween::PlaneCount)
        .operation("Upgrade_In", &Upgrade_Tween::Upgrade_In)
        .operation("Upgrade_Out", &Upgrade_Tween::Upgrade_Out)
        .operation("MoveNext", &Upgrade_Tween::MoveNext)
        .operation("MoveBack", &Upgrade_Tween::MoveBack)
        .operation("BackToMenu", &Upgrade_Tween::BackToMenu)
        .instance(&Upgrade_Tween::myScript);
}

void Upgrade_Tween::Upgrade_In() {
    const int training = PlayerPrefs::GetInt(MyGamePrefs::Training);
    // With 2 stored the flight is loaded and the page stays shut; 3 opens the page along with up
    // to two training pop-ups; 4 opens the page alone.
    if (training <= 2) {
        // The training flight comes first.
        LoadingManager::LoadThroughLoading("GameplayEurope");
    } else {
        if (training == 3 && Phase_Tween::myScript)
            for (std::size_t i = 0; i < 2 && i < Phase_Tween::myScript->TrainingPop.size(); ++i)
                if (GameObject* pop = Phase_Tween::myScript->TrainingPop[i]) pop->SetActive(true);
        if (Menu_Tween* m = Menu_Tween::myScript) {
            enable(m->cam3D, false);
            enable(m->UpgradeCam, true);
        }
        if (UpgradePage) UpgradePage->SetActive(true);
        buttonSound();
        if (MenuManager::myScript) MenuManager::myScript->GameState = MenuManager::MenuState::Flights;
        // dimArrows runs only after a move, so the first opening at slot 1 has to dim the back
        // arrow here.
        if (PlaneCount == 1) {
            setAlpha(Btn_BackA, 0.2f);
            setAlpha(Btn_NextA, 1);
        }
    }
    // This runs on both branches, also when the training flight is being loaded.
    AdPageEvent::RunActions(AdPageEvent::PageType::Upgrade, PlayerPrefs::GetInt(MyGamePrefs::Selected_Level),
                            0);
}

void Upgrade_Tween::Upgrade_Out() {
    // Undoes the camera swap of Upgrade_In, and also shows Envi3D and turns Mcam off, which
    // Upgrade_In does not touch.
    if (Menu_Tween* m = Menu_Tween::myScript) {
        if (m->Envi3D) m->Envi3D->SetActive(true);
        enable(m->Mcam, false);
        enable(m->cam3D, true);
        enable(m->UpgradeCam, false);
    }
    // PlaneCount is not reset, so the next opening continues at the same slot.
    if (UpgradePage) UpgradePage->SetActive(false);
}

void Upgrade_Tween::BackToMenu() {
    Upgrade_Out();
    if (Menu_Tween::myScript) Menu_Tween::myScript->Menu_In();
}

// Moves only the camera; the callers slide the panels. Without a marker child on the slot or
// without the camera rig nothing happens.
void Upgrade_Tween::showSlot(int s) {
    GameObject* slot = at(Planes, s);
    GameObject* mark =
        slot && slot->transform()->childCount() > 0 ? slot->transform()->GetChild(0)->gameObject() : nullptr;
    GameObject* rig = UpgradeControl::myScript ? UpgradeControl::myScript->CameraUpgrade : nullptr;
    if (mark && rig) {
        ValueAnimation a = ValueAnimation::MoveTo(rig, mark->transform()->position(), kMoveSeconds);
        a.ease = EaseType::easeOutSine;
        Tweens::play(a);
        // The rig glides to the marker over half a second, but the camera takes the marker's
        // rotation at once.
        if (Menu_Tween* m = Menu_Tween::myScript; m && m->UpgradeCam)
            m->UpgradeCam->transform()->setRotation(mark->transform()->rotation());
    }
}

void Upgrade_Tween::dimArrows() {
    setAlpha(Btn_NextA, PlaneCount == kSlots ? 0.2f : 1.0f);
    setAlpha(Btn_BackA, PlaneCount == 1 ? 0.2f : 1.0f);
}

void Upgrade_Tween::MoveNext() {
    // Stops at the last slot. From 14, PlaneCount becomes 15 and s 14, so panel 14 slides in and
    // panel 13 leaves.
    if (PlaneCount > kSlots - 1) return;
    ++PlaneCount;
    const int s = PlaneCount - 1;
    showSlot(s);
    slidePanel(at(PlaneDetails, s), kPanelShown);
    buttonSound();
    // The old panel is parked on the left, the side MoveBack later brings it in from.
    slidePanel(at(PlaneDetails, s - 1), kPanelLeft);
    dimArrows();
}

void Upgrade_Tween::MoveBack() {
    // Stops at slot 1. From 3, PlaneCount becomes 2 and s 1, so panel 1 returns and panel 2 goes
    // off to the right, ready for MoveNext.
    if (PlaneCount < 2) return;
    --PlaneCount;
    const int s = PlaneCount - 1;
    slidePanel(at(PlaneDetails, s), kPanelShown);
    showSlot(s);
    slidePanel(at(PlaneDetails, s + 1), kPanelRight);
    dimArrows();
}

SKY_COMPONENT(Upgrade_Tween)

}  // namespace sky
