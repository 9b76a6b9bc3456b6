/*
 * Backs the shared helpers: reads the cockpit, level data and coins from the live scene and stored
 * preferences, and answers rewarded videos at once in place of an ad manager. The video outcome
 * and count sit in file-level variables, so a second RewardedVideos would reset both for the
 * first.
 */
#include "Scenario.h"

#include "core/AdRewardVideo.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"

namespace sky::e2e {

namespace {
bool g_rewarded = true;
int g_shown = 0;

void playVideo(AdRewardVideo::RewardVideoCallback done) {
    ++g_shown;
    done(g_rewarded);
}
}  // namespace

CockpitOffer cockpitOffer(const GameplaySession& s) {
    CockpitOffer offer;
    for (const char* name : {"ThrottleLever", "BrakeButton", "RudderSlider", "YawLeft", "YawRight",
                             "AirBrakeButton", "CameraButton"}) {
        const GameObject* o = s.find(std::string("Canvas/Cockpit/") + name);
        if (!o || !o->activeInHierarchy()) continue;
        // Seen and touchable are counted apart: a control faded to 0.5 or less is not seen but
        // still counts as touchable if it accepts input.
        if (CanvasGroup::alphaFor(o) > 0.5f) ++offer.seen;
        if (const Selectable* control = o->GetComponent<Selectable>();
            control && control->isInteractableHere())
            ++offer.touchable;
    }
    return offer;
}

const LevelFullData* levelData() {
    // Null without a LevelManager, so callers check before reading.
    return LevelManager::myScript ? LevelManager::myScript->_LFULLDATA : nullptr;
}

int wallet() {
    return PlayerPrefs::GetInt(MyGamePrefs::Total_Coins);
}

RewardedVideos::RewardedVideos(bool rewarded) {
    g_rewarded = rewarded;
    g_shown = 0;
    AdRewardVideo::videoHandler = &playVideo;
}

RewardedVideos::~RewardedVideos() {
    AdRewardVideo::videoHandler = nullptr;
}

int RewardedVideos::shown() const {
    return g_shown;
}

}  // namespace sky::e2e
