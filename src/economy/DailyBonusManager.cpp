/*
 * Decides at each menu start whether a bonus day is on offer, and pays it once. Awake fills in the
 * keys that Start relies on; Start measures the days since the reference time, passes them with
 * the stored day and taken flag to decide, stores the result and schedules ShowBonus. Collecting
 * or closing hands over to DailyBonusTween, which calls PanelClosed once the panel is shut. The
 * store holds the lasting state, so the offer survives the menu scene being rebuilt.
 */
#include "economy/DailyBonusManager.h"

#include <algorithm>
#include <limits>

#include "core/MyGamePrefs.h"
#include "economy/CoinWallet.h"
#include "economy/DailyBonusTween.h"
#include "economy/DateTimeCode.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Partner.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Text.h"

namespace sky {

DailyBonusManager* DailyBonusManager::myScript = nullptr;

void DailyBonusManager::Describe(TypeInfo<DailyBonusManager>& t) {
    t.field("DailyBonusObj", &DailyBonusManager::DailyBonusObj)
        .field("Btn_GreenC", &DailyBonusManager::Btn_GreenC)
        .field("Rewards1", &DailyBonusManager::Rewards1)
        .field("MoneyShow", &DailyBonusManager::MoneyShow)
        .field("Btn_Bonus", &DailyBonusManager::Btn_Bonus)
        .field("Diff_Days", &DailyBonusManager::Diff_Days)
        .field("BonusAt_PreviousDay", &DailyBonusManager::BonusAt_PreviousDay)
        .field("BonusAt_Day", &DailyBonusManager::BonusAt_Day)
        .operation("ShowBonus", &DailyBonusManager::ShowBonus)
        .operation("CollecctBonus", &DailyBonusManager::CollecctBonus)
        .operation("CloseBonus", &DailyBonusManager::CloseBonus)
        .operation("PanelClosed", &DailyBonusManager::PanelClosed)
        .instance(&DailyBonusManager::myScript)
        .validate([](const DailyBonusManager& m) -> std::string {
            // Later code turns a day from 1 to 7 into an index from 0 to 6, hence the exact
            // length.
            if (m.Rewards1.size() != kDays) return "Rewards1 must hold 7 amounts, one per day";
            for (int coins : m.Rewards1)
                if (coins < 0) return "Rewards1 amounts must not be negative";
            if (!m.Btn_GreenC.empty() && m.Btn_GreenC.size() != kDays)
                return "Btn_GreenC must hold 7 markers, one per day";
            return {};
        });
}

// A whole day moves the count on by one however long the gap was, and whether or not the previous
// coins were collected: day 3 after five days becomes day 4, and day 7 stays 7. Within the same
// day, an uncollected day 3 is offered again and a collected one is not.
DailyBonusManager::Decision DailyBonusManager::decide(std::optional<int> previousDay, bool taken,
                                                      int diffDays) {
    if (!previousDay) return {1, true};
    const int p = std::clamp(*previousDay, 1, kDays);
    if (diffDays >= 1) return {std::min(p + 1, kDays), true};
    if (taken) return {p, false};
    return {p, true};
}

// Truncation means 47 hours count as 1 day. If the clock was set back 30 hours the result is -1,
// which decide handles like 0: no new day.
int DailyBonusManager::wholeDays(std::int64_t fromLocalTicks, std::int64_t toLocalTicks) {
    // Both lie on the calendar (0 .. 9999-12-31), so the difference cannot overflow.
    const std::int64_t days = (toLocalTicks - fromLocalTicks) / WallClock::kTicksPerDay;
    return static_cast<int>(
        std::clamp<std::int64_t>(days, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void DailyBonusManager::storeNowAsReference() {
    PlayerPrefs::SetString(MyGamePrefs::EnergyTime,
                           DateTimeCode::format(DateTimeCode::localFromUtc(WallClock::utcTicks())));
}

std::int64_t DailyBonusManager::referenceLocalTicks(std::int64_t nowLocal) {
    const std::string stored = PlayerPrefs::GetString(MyGamePrefs::EnergyTime);
    std::int64_t code = 0, local = 0;
    if (DateTimeCode::parse(stored, code) && DateTimeCode::toLocalTicks(code, local)) return local;
    Log::warning("Daily bonus: the stored reference time '" + stored.substr(0, 40) +
                 "' cannot be read; counting from now");
    // Replaced in the store as well, so the next start can measure from a readable time. Returning
    // nowLocal makes the difference 0 for this start.
    storeNowAsReference();
    return nowLocal;
}

// Start treats any BonusTaken text other than "false" as taken, so the key is given that value on
// the first run. Existing values are left alone.
void DailyBonusManager::Awake() {
    if (!PlayerPrefs::HasKey(MyGamePrefs::BonusTaken))
        PlayerPrefs::SetString(MyGamePrefs::BonusTaken, "false");
    if (!PlayerPrefs::HasKey(MyGamePrefs::EnergyTime)) storeNowAsReference();
}

void DailyBonusManager::Start() {
    const std::int64_t now = WallClock::localTicks();
    Diff_Days = wholeDays(referenceLocalTicks(now), now);
    Log::info("Total Diff Days : " + std::to_string(Diff_Days));

    // Stays empty when no day was ever stored, which decide answers with day 1. A stored 0 is
    // different: it is clamped to 1 and can then move on to day 2.
    std::optional<int> previous;
    if (PlayerPrefs::HasKey(MyGamePrefs::PreviousBonus)) {
        BonusAt_PreviousDay = PlayerPrefs::GetInt(MyGamePrefs::PreviousBonus);
        previous = BonusAt_PreviousDay;
        if (BonusAt_PreviousDay < 1 || BonusAt_PreviousDay > kDays)
            Log::warning("Daily bonus: stored day " + std::to_string(BonusAt_PreviousDay) +
                         " is not 1 to 7; taken as " +
                         std::to_string(std::clamp(BonusAt_PreviousDay, 1, kDays)));
    }
    const bool taken = PlayerPrefs::GetString(MyGamePrefs::BonusTaken) != "false";
    const Decision d = decide(previous, taken, Diff_Days);
    BonusAt_Day = d.day;
    // The control stays hidden until the panel has been opened and shut again.
    showBonusControl(false);
    if (!d.offer) {
        Log::info("Bonus Already Taken");
        Log::info("Bonus Day : " + std::to_string(BonusAt_Day));
        return;
    }
    {
        // The day is stored when it is offered, not when it is collected, so a later start on the
        // same day finds it again instead of moving on.
        PrefsTransaction offer;
        PlayerPrefs::SetInt(MyGamePrefs::PreviousBonus, BonusAt_Day);
        PlayerPrefs::SetString(MyGamePrefs::BonusTaken, "false");
        // A new day restarts the count, so the next one is a day away, not one menu visit away.
        if (Diff_Days >= 1) storeNowAsReference();
    }
    offered_ = true;
    Invoke("ShowBonus", kShowDelay);
    Log::info("Bonus Day : " + std::to_string(BonusAt_Day));
}

void DailyBonusManager::showBonusControl(bool on) {
    if (Btn_Bonus) Btn_Bonus->SetActive(on);
}

void DailyBonusManager::PanelClosed() {
    // After collecting, BonusTaken is "true" and the control stays hidden; after a plain close it
    // comes back.
    showBonusControl(offered_ && bonusWaiting());
}

void DailyBonusManager::OnApplicationQuit() {
    // After a normal quit the next day is therefore measured from the quit, not from the last
    // collection.
    storeNowAsReference();
}

int DailyBonusManager::reward() const {
    // Day 1 maps to index 0 and day 7 to index 6. The clamp keeps an unexpected BonusAt_Day inside
    // that range, and a list that is too short pays 0.
    const int i = std::clamp(BonusAt_Day, 1, kDays) - 1;
    return i < static_cast<int>(Rewards1.size()) ? Rewards1[static_cast<std::size_t>(i)] : 0;
}

bool DailyBonusManager::bonusWaiting() const {
    return PlayerPrefs::GetString(MyGamePrefs::BonusTaken) == "false";
}

void DailyBonusManager::ShowBonus() {
    showBonusControl(false);
    if (DailyBonusObj) DailyBonusObj->SetActive(true);
    // Markers of the other days are switched off explicitly, so none stays lit from an earlier
    // showing.
    for (std::size_t i = 0; i < Btn_GreenC.size(); ++i)
        if (Btn_GreenC[i]) Btn_GreenC[i]->SetActive(static_cast<int>(i) == BonusAt_Day - 1);
    if (MoneyShow) MoneyShow->text = std::to_string(reward()) + " Coins";
}

void DailyBonusManager::CollecctBonus() {
    // The panel takes a moment to slide away; a second press on the way out pays nothing.
    if (!bonusWaiting()) {
        Log::info("Daily bonus: already collected");
        return;
    }
    const int coins = reward();
    {
        // The flag and the coins change in one transaction, so the day is not marked as collected
        // apart from its payment.
        PrefsTransaction collect;
        PlayerPrefs::SetString(MyGamePrefs::BonusTaken, "true");
        CoinWallet::add(coins);
    }
    Log::info("Daily bonus: collected " + std::to_string(coins) + " coins of day " +
              std::to_string(BonusAt_Day));
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_Button"));
    CoinWallet::refreshTexts();
    if (DailyBonusTween::myScript) DailyBonusTween::myScript->DailyBonus_Out();
}

void DailyBonusManager::CloseBonus() {
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_Button"));
    if (DailyBonusTween::myScript) DailyBonusTween::myScript->DailyBonus_Out();
}

SKY_COMPONENT(DailyBonusManager)

}  // namespace sky
