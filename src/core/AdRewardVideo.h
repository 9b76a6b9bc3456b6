#pragma once
// Rewarded videos and sharing go through the ad manager, which sits above
// the game core and plugs its handlers in here when it is created (and takes
// them out when it goes). Until then `present()` is false and callers take
// their no-ad-manager path.
#include <functional>

namespace sky {

class AdRewardVideo {
public:
    // The outcome of one video: true when it earned its reward.
    using RewardVideoCallback = std::function<void(bool)>;
    using VideoHandler = void (*)(RewardVideoCallback onResult);
    using ShareHandler = void (*)(int rewardCoins);

    static inline VideoHandler videoHandler = nullptr;
    static inline ShareHandler shareHandler = nullptr;

    static bool present() { return videoHandler != nullptr; }

    // False when there is no ad manager (the callback is then never called).
    static bool ShowRewardVideoWithCallback(RewardVideoCallback onResult) {
        if (!videoHandler) return false;
        videoHandler(std::move(onResult));
        return true;
    }
    static bool FacebookShare(int rewardCoins) {
        if (!shareHandler) return false;
        shareHandler(rewardCoins);
        return true;
    }
};

}  // namespace sky
