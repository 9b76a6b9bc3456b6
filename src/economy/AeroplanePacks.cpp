/*
 * Sells groups of aeroplanes against the same unlock keys the store holds for single ones, so
 * ownership is read afresh rather than kept here. Refresh turns that ownership into prices, buy
 * buttons and owned marks. BuyPack prices the pack, takes the coins and writes the unlocks inside
 * one transaction, then has the hangar recheck its locks and calls Refresh again. Pack and
 * aeroplane numbers count from 1, while the lists behind them count from 0.
 */
#include "economy/AeroplanePacks.h"

#include <cmath>

#include "core/MyGamePrefs.h"
#include "economy/CoinWallet.h"
#include "economy/UpgradeControl.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sky {

AeroplanePacks* AeroplanePacks::myScript = nullptr;

namespace {
// Anything but the exact text "true" counts as not owned. The index is not checked here; the
// validation in Describe keeps aeroplane numbers within 1 to 14.
bool owned(int aeroplane) {
    return PlayerPrefs::GetString(MyGamePrefs::Unlocked_Flights[static_cast<std::size_t>(aeroplane - 1)]) ==
           "true";
}
// The price is the x part of the hangar's entry. A missing hangar or entry, and a value that is
// not finite, not positive or not below 1e9, gives 0, which also keeps the cast to int in range.
int hangarPrice(int aeroplane) {
    const UpgradeControl* hangar = UpgradeControl::myScript;
    if (!hangar || aeroplane > static_cast<int>(hangar->FlightPrice.size())) return 0;
    const float p = hangar->FlightPrice[static_cast<std::size_t>(aeroplane - 1)].x;
    return std::isfinite(p) && p > 0 && p < 1e9f ? static_cast<int>(p) : 0;
}
template <class T>
T* at(const std::vector<T*>& v, int pack) {
    // A list shorter than the number of packs gives null, so a pack may go without a button or an
    // owned mark.
    return pack >= 1 && pack <= static_cast<int>(v.size()) ? v[static_cast<std::size_t>(pack - 1)] : nullptr;
}
}  // namespace

void AeroplanePacks::Describe(TypeInfo<AeroplanePacks>& t) {
    t.field("PackPlanes", &AeroplanePacks::PackPlanes)
        .field("Btn_Buy", &AeroplanePacks::Btn_Buy)
        .field("Owned", &AeroplanePacks::Owned)
        .field("DiscountPercent", &AeroplanePacks::DiscountPercent)
        .field("NotEnoughCoins", &AeroplanePacks::NotEnoughCoins)
        .operation("BuyPack", &AeroplanePacks::BuyPack)
        .operation("Refresh", &AeroplanePacks::Refresh)
        .operation("HideNotEnoughCoins", &AeroplanePacks::HideNotEnoughCoins)
        .instance(&AeroplanePacks::myScript)
        .validate([](const AeroplanePacks& p) -> std::string {
            if (p.DiscountPercent < 0 || p.DiscountPercent > 100) return "DiscountPercent must be 0 to 100";
            for (const auto& pack : p.PackPlanes) {
                if (pack.empty()) return "every pack needs at least one aeroplane";
                for (int a : pack)
                    if (a < 1 || a > UpgradeControl::kLockable) return "pack aeroplanes must be 1 to 14";
            }
            return {};
        });
}

void AeroplanePacks::Start() {
    Refresh();
}

int AeroplanePacks::PackPrice(int pack) const {
    if (pack < 1 || pack > static_cast<int>(PackPlanes.size())) return 0;
    // Summed in 64 bits because several prices just under 1e9 would overflow an int.
    long long full = 0;
    for (int a : PackPlanes[static_cast<std::size_t>(pack - 1)])
        if (!owned(a)) full += hangarPrice(a);
    const long long discounted = full * (100 - DiscountPercent) / 100;
    // Integer division drops the remainder. With 20 percent off, unowned aeroplanes at 10000 and
    // 5030 give 15030, then 12024, then 240 * 50 = 12000.
    return static_cast<int>(discounted / kRoundTo * kRoundTo);
}

void AeroplanePacks::Refresh() {
    for (int pack = 1; pack <= static_cast<int>(PackPlanes.size()); ++pack) {
        bool all = true;
        for (int a : PackPlanes[static_cast<std::size_t>(pack - 1)]) all = all && owned(a);
        if (Button* b = at(Btn_Buy, pack)) {
            b->gameObject()->SetActive(!all);
            if (b->transform()->childCount() > 0)
                if (auto* label = b->transform()->GetChild(0)->gameObject()->GetComponent<Text>())
                    label->text = std::to_string(PackPrice(pack));
        }
        if (GameObject* o = at(Owned, pack)) o->SetActive(all);
    }
}

void AeroplanePacks::BuyPack(int pack) {
    if (pack < 1 || pack > static_cast<int>(PackPlanes.size())) {
        Log::warning("AeroplanePacks: no pack " + std::to_string(pack));
        return;
    }
    // Without the hangar each price would come out as 0 and the pack would be given away.
    if (!UpgradeControl::myScript) {
        Log::warning("AeroplanePacks: no hangar to price the aeroplanes; nothing sold");
        return;
    }
    const auto& planes = PackPlanes[static_cast<std::size_t>(pack - 1)];
    bool all = true;
    for (int a : planes) all = all && owned(a);
    if (all) return;
    // Worked out before the unlocks are written, since each unlocked aeroplane drops out of the
    // price.
    const int price = PackPrice(pack);
    bool bought = false;
    {
        PrefsTransaction buy;
        if (CoinWallet::spend(price)) {
            for (int a : planes)
                PlayerPrefs::SetString(MyGamePrefs::Unlocked_Flights[static_cast<std::size_t>(a - 1)],
                                       "true");
            bought = true;
        }
    }
    if (!bought) {
        Log::info("Not enough Coins");
        if (NotEnoughCoins) {
            NotEnoughCoins->SetActive(true);
            // A second failed press restarts the two seconds; otherwise the first timer would hide
            // the notice early.
            CancelInvoke("HideNotEnoughCoins");
            Invoke("HideNotEnoughCoins", 2.0f);
        }
        return;
    }
    Log::info("Bought pack " + std::to_string(pack) + " for " + std::to_string(price));
    if (UpgradeControl::myScript)
        UpgradeControl::myScript->CheckLocks();
    else
        CoinWallet::refreshTexts();
    Refresh();
}

void AeroplanePacks::HideNotEnoughCoins() {
    if (NotEnoughCoins) NotEnoughCoins->SetActive(false);
}

SKY_COMPONENT(AeroplanePacks)

}  // namespace sky
