/*
 * Slides the panel's parts in and out and keeps the menu's page record in step. Enabling the
 * object schedules DailyBonus_In; DailyBonus_Out starts the exit and schedules OffCanvas, which
 * disables the object and tells DailyBonusManager. A later activation starts the cycle again, with
 * open_ and under_ holding the page record between the two halves.
 */
#include "economy/DailyBonusTween.h"

#include "economy/DailyBonusManager.h"
#include "economy/PageMotion.h"
#include "engine/ui/Image.h"

namespace sky {

DailyBonusTween* DailyBonusTween::myScript = nullptr;

namespace {
// Resting x of each day tile, in day order; kOff is the distance that puts an element out of view.
constexpr float kDayX[] = {-410, -270, -135, 0, 135, 270, 410};
constexpr float kOff = 1500;
}  // namespace

void DailyBonusTween::Describe(TypeInfo<DailyBonusTween>& t) {
    t.field("Days", &DailyBonusTween::Days)
        .field("Btn_Back", &DailyBonusTween::Btn_Back)
        .field("Ttl_DB", &DailyBonusTween::Ttl_DB)
        .field("Text_TodayR", &DailyBonusTween::Text_TodayR)
        .field("Text_TodayCash", &DailyBonusTween::Text_TodayCash)
        .field("BG", &DailyBonusTween::BG)
        .operation("DailyBonus_In", &DailyBonusTween::DailyBonus_In)
        .operation("DailyBonus_Out", &DailyBonusTween::DailyBonus_Out)
        .operation("OffCanvas", &DailyBonusTween::OffCanvas)
        .instance(&DailyBonusTween::myScript);
}

void DailyBonusTween::Awake() {
    // Kept because DailyBonus_Out fades the background to 0, and the next opening needs the
    // configured value back.
    if (const Image* bg = BG ? BG->GetComponent<Image>() : nullptr) bgAlpha_ = bg->color.a;
}

void DailyBonusTween::OnEnable() {
    Invoke("DailyBonus_In", kInDelay);
}

void DailyBonusTween::DailyBonus_In() {
    if (MenuManager* m = MenuManager::myScript) {
        // Recorded only on the first call of an opening. A repeated call would otherwise store
        // DailyBonus itself as the page underneath.
        if (!open_) under_ = m->GameState;
        m->GameState = MenuManager::MenuState::DailyBonus;
    }
    open_ = true;
    // Reopening within a second of closing would otherwise be cut short by the shutdown still
    // pending.
    CancelInvoke("OffCanvas");
    // A second opening in the same visit finds the background faded out.
    if (Image* bg = BG ? BG->GetComponent<Image>() : nullptr) bg->color.a = bgAlpha_;
    // Each tile starts 0.01 s after the one before, so the seventh starts at 0.06 s.
    for (std::size_t i = 0; i < Days.size() && i < std::size(kDayX); ++i)
        PageMotion::slideX(Days[i], kDayX[i], 0.01f * static_cast<float>(i));
    PageMotion::slideX(Btn_Back, -393.9f);
    PageMotion::slideX(Ttl_DB, 0);
    PageMotion::slideY(Ttl_DB, 200);
    PageMotion::slideX(Text_TodayR, -142);
    PageMotion::slideX(Text_TodayCash, 158);
}

void DailyBonusTween::DailyBonus_Out() {
    for (GameObject* day : Days) PageMotion::slideX(day, kOff);
    PageMotion::slideX(Btn_Back, -kOff);
    PageMotion::slideX(Ttl_DB, -kOff);
    PageMotion::slideX(Text_TodayR, -kOff);
    PageMotion::slideX(Text_TodayCash, -kOff);
    PageMotion::fadeAsConfigured(BG, 0);
    Invoke("OffCanvas", kOffDelay);
    // If another page has taken over the record meanwhile, it is left as it is.
    if (open_ && MenuManager::myScript &&
        MenuManager::myScript->GameState == MenuManager::MenuState::DailyBonus)
        MenuManager::myScript->GameState = under_;
    open_ = false;
}

void DailyBonusTween::OffCanvas() {
    gameObject()->SetActive(false);
    if (DailyBonusManager::myScript) DailyBonusManager::myScript->PanelClosed();
}

SKY_COMPONENT(DailyBonusTween)

}  // namespace sky
