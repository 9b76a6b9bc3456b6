#include "Scenario.h"

#include "core/AdRewardVideo.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/prefs/PlayerPrefs.h"

namespace sky::e2e {

namespace {
bool g_rewarded = true;
int g_shown = 0;

void playVideo(AdRewardVideo::RewardVideoCallback done) {
    ++g_shown;
    done(g_rewarded);
}
}  // namespace

const LevelFullData* levelData() {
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
