/*
 * Acts out a rewarded video as a timed overlay. Awake puts show() on the AdRewardVideo hook if it
 * is free; show() stores the caller's callback and starts the countdown that Update runs down. The
 * countdown's end and Skip both go through finish(), which reports the result. While playing_ is
 * set the stored callback belongs to the running request.
 */
#include "economy/RewardVideoStandIn.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace sky {

RewardVideoStandIn* RewardVideoStandIn::myScript = nullptr;

void RewardVideoStandIn::Describe(TypeInfo<RewardVideoStandIn>& t) {
    t.field("Overlay", &RewardVideoStandIn::Overlay)
        .field("Text_Count", &RewardVideoStandIn::Text_Count)
        .field("VideoSeconds", &RewardVideoStandIn::VideoSeconds)
        .operation("Skip", &RewardVideoStandIn::Skip)
        .instance(&RewardVideoStandIn::myScript)
        .validate([](const RewardVideoStandIn& s) -> std::string {
            return s.VideoSeconds > 0 ? std::string() : "VideoSeconds must be above 0";
        });
}

void RewardVideoStandIn::Awake() {
    // An ad manager that is already there keeps the hook.
    if (!AdRewardVideo::videoHandler) AdRewardVideo::videoHandler = &RewardVideoStandIn::show;
    if (Overlay) Overlay->SetActive(false);
}

void RewardVideoStandIn::OnDestroy() {
    // Cleared only while it still points here, so a handler set by another owner is kept.
    if (AdRewardVideo::videoHandler == &RewardVideoStandIn::show) AdRewardVideo::videoHandler = nullptr;
}

void RewardVideoStandIn::show(AdRewardVideo::RewardVideoCallback onResult) {
    RewardVideoStandIn* self = myScript;
    if (!self || self->playing_) {
        if (onResult) onResult(false);  // one video at a time
        return;
    }
    Log::info("Rewarded video: playing");
    self->pending_ = std::move(onResult);
    self->left_ = self->VideoSeconds;
    self->playing_ = true;
    if (self->Overlay) self->Overlay->SetActive(true);
}

void RewardVideoStandIn::Update() {
    if (!playing_) return;
    left_ -= Time::deltaTime();
    // Rounding up makes 2.4 seconds left read 3, and 0 appears only at the end. The clamp keeps a
    // long last frame from showing a negative number.
    if (Text_Count) Text_Count->text = std::to_string(static_cast<int>(std::ceil(std::max(left_, 0.0f))));
    if (left_ <= 0) finish(true);
}

void RewardVideoStandIn::Skip() {
    if (playing_) finish(false);
}

void RewardVideoStandIn::finish(bool rewarded) {
    playing_ = false;
    if (Overlay) Overlay->SetActive(false);
    Log::info(rewarded ? "Rewarded video: watched" : "Rewarded video: skipped");
    // The callback is taken out and the state reset before it is called, so a callback that asks
    // for another video is accepted and its new request is not wiped afterwards.
    auto cb = std::move(pending_);
    pending_ = nullptr;
    if (cb) cb(rewarded);
}

SKY_COMPONENT(RewardVideoStandIn)

}  // namespace sky
