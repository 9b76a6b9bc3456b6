/*
 * Tracks which aeroplanes are unlocked and takes coins or watched videos for them. The stored lock
 * strings are the shared state: the purchase, the video countdown and the delayed unlock write
 * them, then call CheckLocks to bring the buttons and coin texts up to date. Awake must fill in
 * missing keys before Start reads them, because CheckLocks counts only the exact string "false" as
 * locked.
 */
#include "economy/UpgradeControl.h"

#include <cmath>
#include <sstream>

#include "core/AdRewardVideo.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sky {

UpgradeControl* UpgradeControl::myScript = nullptr;

namespace {
// There is no range check here, so callers must stay within 1 to kLockable: 1 reads index 0 and 14
// reads index 13.
const std::string& lockKey(int aeroplane) {  // lockable aeroplane 1..14
    return MyGamePrefs::Unlocked_Flights[static_cast<std::size_t>(aeroplane - 1)];
}
void show(Button* b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}
// A price as a single-precision number prints in its shortest form ("1500", "2.5").
std::string priceText(float v) {
    // The stream's default format drops trailing zeros, where std::to_string would give
    // "1500.000000".
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

void UpgradeControl::Describe(TypeInfo<UpgradeControl>& t) {
    t.field("CameraUpgrade", &UpgradeControl::CameraUpgrade)
        .field("FlightPrice", &UpgradeControl::FlightPrice)
        .field("Btn_Buy", &UpgradeControl::Btn_Buy)
        .field("Btn_Fly", &UpgradeControl::Btn_Fly)
        .field("Text_5Video", &UpgradeControl::Text_5Video)
        .field("NotEnoughCoins", &UpgradeControl::NotEnoughCoins)
        .operation("CheckLocks", &UpgradeControl::CheckLocks)
        .operation("CheckForPurchase", &UpgradeControl::CheckForPurchase)
        .operation("SubscribetoUnlock", &UpgradeControl::SubscribetoUnlock)
        .operation("unlockNow", &UpgradeControl::unlockNow)
        .operation("CheckForVideoAvailablity", &UpgradeControl::CheckForVideoAvailablity)
        .operation("WatchVideo", &UpgradeControl::WatchVideo)
        .operation("HideNotEnoughCoins", &UpgradeControl::HideNotEnoughCoins)
        .instance(&UpgradeControl::myScript);
}

void UpgradeControl::Awake() {
    // Only absent keys are written, so aeroplanes unlocked in an earlier session stay unlocked.
    for (int k = 1; k <= kLockable; ++k)
        if (!PlayerPrefs::HasKey(lockKey(k))) PlayerPrefs::SetString(lockKey(k), "false");
}

void UpgradeControl::Start() {
    // The two lists are filled separately and may differ in length, so the loop stops at the
    // shorter one. Buttons without a child have no place for a price and are passed over.
    for (std::size_t i = 0; i < Btn_Buy.size() && i < FlightPrice.size(); ++i) {
        Button* b = Btn_Buy[i];
        if (!b || b->transform()->childCount() == 0) continue;
        if (auto* t = b->transform()->GetChild(0)->gameObject()->GetComponent<Text>())
            t->text = priceText(FlightPrice[i].x);
    }
    CheckLocks();
    CheckForVideoAvailablity();
}

void UpgradeControl::CheckLocks() {
    for (int i = 0; i < kLockable; ++i) {
        const bool locked = PlayerPrefs::GetString(lockKey(i + 1)) == "false";
        // Buy and fly get opposite states from one flag, so a slot shows one or the other. Each
        // list has its own bounds check because either may be short.
        if (static_cast<std::size_t>(i) < Btn_Buy.size()) show(Btn_Buy[static_cast<std::size_t>(i)], locked);
        if (static_cast<std::size_t>(i) < Btn_Fly.size()) show(Btn_Fly[static_cast<std::size_t>(i)], !locked);
    }
    if (MenuManager::myScript) MenuManager::myScript->SetCoinsToAllText();
}

void UpgradeControl::CheckForPurchase(int value) {
    // The number counts lockable aeroplanes from 1, so 1 means aeroplane 2 and price index 0. This
    // check has to come before the key and price lookups below, which index by value - 1.
    if (value < 1 || value > kLockable || value > static_cast<int>(FlightPrice.size())) {
        Log::warning("UpgradeControl: no lockable aeroplane " + std::to_string(value));
        return;
    }
    // An aeroplane already owned must not be charged for again.
    if (PlayerPrefs::GetString(lockKey(value)) == "true") return;
    const float p = FlightPrice[static_cast<std::size_t>(value - 1)].x;
    // Casting NaN or infinity to int is undefined, so such a price is taken as 0.
    const int price = std::isfinite(p) ? static_cast<int>(p) : 0;
    const int coins = PlayerPrefs::GetInt(MyGamePrefs::Total_Coins);
    // Exactly enough is enough: 1500 coins against a price of 1500 leaves 0.
    if (coins < price) {
        Log::info("Not enough Coins");
        if (NotEnoughCoins) {
            NotEnoughCoins->SetActive(true);
            // Restarts the two seconds, so a second failed try is not cut short by the first one's
            // timer.
            CancelInvoke("HideNotEnoughCoins");
            Invoke("HideNotEnoughCoins", 2.0f);
        }
        return;
    }
    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins, coins - price);
    PlayerPrefs::SetString(lockKey(value), "true");
    Log::info("Bought aeroplane " + std::to_string(value + 1) + " for " + std::to_string(price));
    // Besides swapping buy for fly, this refreshes the coin texts after the payment.
    CheckLocks();
}

void UpgradeControl::HideNotEnoughCoins() {
    if (NotEnoughCoins) NotEnoughCoins->SetActive(false);
}

void UpgradeControl::writeVideoText(int remaining) {
    // At 0 or below the last text is left standing.
    if (remaining > 0 && Text_5Video)
        Text_5Video->text = "Watch " + std::to_string(remaining) + " Videos to\nUnlock the Fight";
}

std::string UpgradeControl::watchSuccess() {
    // A missing count is taken as 5, so the first video stores 4 and the fifth stores 0, which
    // unlocks the first lockable aeroplane.
    const int remaining = PlayerPrefs::GetInt(videosKey, kVideosToUnlock) - 1;
    PlayerPrefs::SetInt(videosKey, remaining);
    writeVideoText(remaining);
    if (remaining <= 0) {
        PlayerPrefs::SetString(lockKey(1), "true");
        CheckLocks();
    }
    return std::to_string(remaining);
}

void UpgradeControl::SubscribetoUnlock() {
    Invoke("unlockNow", 1.0f);
}

void UpgradeControl::unlockNow() {
    PlayerPrefs::SetString(lockKey(1), "true");
    CheckLocks();
}

void UpgradeControl::CheckForVideoAvailablity() {
    // The count is written once and then left alone, so progress carries over between visits.
    if (!PlayerPrefs::HasKey(videosKey)) PlayerPrefs::SetInt(videosKey, kVideosToUnlock);
    writeVideoText(PlayerPrefs::GetInt(videosKey, kVideosToUnlock));
}

void UpgradeControl::WatchVideo() {
    // The pointer is only compared with myScript until the two match, so a destroyed hangar is not
    // read through it.
    UpgradeControl* self = this;
    const bool shown = AdRewardVideo::ShowRewardVideoWithCallback([self](bool rewarded) {
        // The hangar may be gone (a scene change) by the time the video ends.
        if (!rewarded || myScript != self) return;
        Log::info("Video watched: " + self->watchSuccess() + " to go");
    });
    if (!shown) Log::info("UpgradeControl: no rewarded video to show");
}

SKY_COMPONENT(UpgradeControl)

}  // namespace sky
