#pragma once
// The daily bonus panel's motion: 0.1 s after the panel opens its seven day
// tiles slide in one after another with the title, today's label and amount
// and the close control; collecting (or closing) slides them all away, fades
// the background out and shuts the panel a second later.
//
// While the panel is up the menu's page record says DailyBonus; when it goes
// the record returns to the page underneath, so the packs page opened from
// there later closes and reopens that page rather than nothing.
#include <vector>

#include "core/MenuManager.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class DailyBonusTween : public Component {
public:
    static constexpr float kInDelay = 0.1f;
    static constexpr float kOffDelay = 1.0f;

    static DailyBonusTween* myScript;

    std::vector<GameObject*> Days;  // the day tiles, day d at d-1
    GameObject* Btn_Back = nullptr;
    GameObject* Ttl_DB = nullptr;
    GameObject* Text_TodayR = nullptr;
    GameObject* Text_TodayCash = nullptr;
    GameObject* BG = nullptr;  // with an AlphaScript

    void Awake() override;
    void OnEnable() override;

    void DailyBonus_In();
    void DailyBonus_Out();
    void OffCanvas();

    static void Describe(TypeInfo<DailyBonusTween>& t);

private:
    float bgAlpha_ = 1;
    bool open_ = false;
    MenuManager::MenuState under_ = MenuManager::MenuState::Menu;
};

}  // namespace sky
