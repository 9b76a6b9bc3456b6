#pragma once
// The desktop's rewarded video until the ad manager exists: while this
// component lives (the menu scene), a request for a rewarded video shows a
// short overlay that counts down and then reports the video watched; its
// skip control reports it not watched. It serves the same hook as the ad
// manager will, so callers do not know the difference.
#include "core/AdRewardVideo.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class RewardVideoStandIn : public Component {
public:
    static RewardVideoStandIn* myScript;

    GameObject* Overlay = nullptr;  // the "video" page, hidden when idle
    Text* Text_Count = nullptr;     // seconds left
    float VideoSeconds = 3;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Skip();
    bool playing() const { return playing_; }

    static void Describe(TypeInfo<RewardVideoStandIn>& t);

private:
    static void show(AdRewardVideo::RewardVideoCallback onResult);
    void finish(bool rewarded);

    AdRewardVideo::RewardVideoCallback pending_;
    float left_ = 0;
    bool playing_ = false;
};

}  // namespace sky
