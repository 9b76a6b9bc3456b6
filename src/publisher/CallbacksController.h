#pragma once
// Pays what rewarded videos and pop-ups earn: the outcome of a video started
// without a callback goes here, by the kind of reward it was started for,
// and every coin reward is credited here.
#include "engine/scene/TypeInfo.h"
#include "publisher/AdManager.h"

namespace sky {

class CallbacksController : public Component {
public:
    static CallbacksController* instance;

    void Awake() override;
    void OnDestroy() override;

    void VideoRewardCallback(bool isRewarded);
    void AddCoins(int coins, AdManager::RewardDescType rewardDescType, AdManager::RewardType rewardType);

    static void Describe(TypeInfo<CallbacksController>& t);
};

}  // namespace sky
