#pragma once
// The daily bonus: when the menu starts it works out which of seven bonus
// days the player is on and, unless that day's coins were already taken,
// opens the bonus panel three seconds later. A day passes each time the menu
// starts a whole day (24 h) or more after the reference time; the day then
// moves on by one, up to day 7, where it stays.
//
// The reference time ("EnergyTimeB", see DateTimeCode.h) is written at the
// first run, whenever the game quits, and also when a new day is offered:
// otherwise a game left running past a day would offer a new day at every
// return to the menu (the scene is rebuilt after every flight), a bonus per
// visit instead of per day. A stored reference that cannot be read is
// replaced by now (one log line), so a damaged value costs at most a day.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class DailyBonusManager : public Component {
public:
    static constexpr int kDays = 7;
    static constexpr float kShowDelay = 3.0f;

    static DailyBonusManager* myScript;

    GameObject* DailyBonusObj = nullptr;  // the panel (carries DailyBonusTween)
    std::vector<GameObject*> Btn_GreenC;  // today's marker on each day's tile, day d at d-1
    std::vector<int> Rewards1;            // coins of day d at d-1
    Text* MoneyShow = nullptr;            // today's amount
    // The main page's way back to a panel closed without collecting: shown
    // while the day's coins wait and the panel is shut.
    GameObject* Btn_Bonus = nullptr;
    int Diff_Days = 0;
    int BonusAt_PreviousDay = 0;
    int BonusAt_Day = 1;

    // What a menu start offers: `day` (1..7), or nothing when `offer` is false.
    struct Decision {
        int day = 1;
        bool offer = true;
    };
    // previousDay: the stored day last offered (none on the first run);
    // taken: that day's coins were collected; diffDays: whole days since the
    // reference time.
    static Decision decide(std::optional<int> previousDay, bool taken, int diffDays);
    // Whole days from one local time to another (ticks), truncated toward
    // zero; a span beyond the int range is clamped to it.
    static int wholeDays(std::int64_t fromLocalTicks, std::int64_t toLocalTicks);

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    void ShowBonus();
    void CollecctBonus();
    // The panel's close control: shut without collecting (the day stays on
    // offer until it is collected or the next day comes).
    void CloseBonus();
    // Whether today's coins are still there to be collected.
    bool bonusWaiting() const;
    // The panel has shut (DailyBonusTween): the main page's bonus control may show again.
    void PanelClosed();

    static void Describe(TypeInfo<DailyBonusManager>& t);

private:
    static void storeNowAsReference();
    // The stored reference time on the local calendar; replaced by now when unreadable.
    static std::int64_t referenceLocalTicks(std::int64_t nowLocal);
    int reward() const;
    void showBonusControl(bool on);
    bool offered_ = false;  // a day was offered at this menu start
};

}  // namespace sky
