#pragma once
// The hangar's locks: aeroplanes 2 to 15 are "p1" to "p14" in the store
// ("false" locked, "true" unlocked). Each shows its price on its buy button
// and swaps buy for fly once unlocked. Coins buy any of them; the first
// lockable one can also be unlocked by five rewarded videos, counted down in
// "videosWatched".
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Button;
class Text;

class UpgradeControl : public Component {
public:
    static constexpr int kLockable = 14;
    static constexpr int kVideosToUnlock = 5;
    static constexpr const char* videosKey = "videosWatched";

    static UpgradeControl* myScript;

    GameObject* CameraUpgrade = nullptr;  // the hangar camera's rig
    std::vector<Vector2> FlightPrice;     // x: price of lockable aeroplane k at k-1
    std::vector<Button*> Btn_Buy;         // first child holds the price text
    std::vector<Button*> Btn_Fly;
    Text* Text_5Video = nullptr;
    // Shown for a moment when a purchase fails for want of coins (the desktop
    // player otherwise sees nothing happen).
    GameObject* NotEnoughCoins = nullptr;

    void Awake() override;
    void Start() override;

    void CheckLocks();
    void CheckForPurchase(int value);
    std::string watchSuccess();
    void SubscribetoUnlock();
    void unlockNow();
    void CheckForVideoAvailablity();
    // The hangar's video control: one rewarded video towards the first lockable aeroplane.
    void WatchVideo();
    void HideNotEnoughCoins();

    static void Describe(TypeInfo<UpgradeControl>& t);

private:
    void writeVideoText(int remaining);
};

}  // namespace sky
