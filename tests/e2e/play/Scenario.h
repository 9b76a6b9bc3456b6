#pragma once
// Shared steps of the in-process scenarios: the scene paths the player's
// eyes go to, and flying a level's route with the autopilot.
#include <gtest/gtest.h>

#include <string>

#include "GameplaySession.h"
#include "LevelRoute.h"

namespace sky {
class LevelFullData;
}

namespace sky::e2e {

// What the player sees, by scene path.
namespace screen {
inline constexpr const char* kSpeed = "Canvas/HUD/SpeedPanel/Text_Speed";
inline constexpr const char* kAltitude = "Canvas/HUD/AltitudePanel/Text_Altitude";
inline constexpr const char* kRings = "Canvas/HUD/RingsPanel/Text_Collectable";
inline constexpr const char* kRingsPanel = "Canvas/HUD/RingsPanel";
inline constexpr const char* kTime = "Canvas/HUD/TimePanel/Text_Time";
inline constexpr const char* kTaskPanel = "Canvas/TaskPanel";
inline constexpr const char* kTaskText = "Canvas/TaskPanel/Task";
inline constexpr const char* kVictory = "Canvas/Victory_Page";
inline constexpr const char* kVictoryPanel = "Canvas/Victory_Page/Panel";
inline constexpr const char* kCoins = "Canvas/Victory_Page/Panel/Text_Coins";
inline constexpr const char* kCheckpointLine = "Canvas/Victory_Page/Panel/Text_Stars";
inline constexpr const char* kWallet = "Canvas/Victory_Page/Panel/Wallet";
inline constexpr const char* kClaim = "Canvas/Victory_Page/Panel/Btn_Claim";
inline constexpr const char* kRewardPopUp = "Canvas/Victory_Page/Panel/DoublePopUp";
inline constexpr const char* kRewardAmount = "Canvas/Victory_Page/Panel/DoublePopUp/Amount";
inline constexpr const char* kDefeat = "Canvas/Defeat_Page";
inline constexpr const char* kDefeatMessage = "Canvas/Defeat_Page/Panel/Message";
inline constexpr const char* kTimeOutOffer = "Canvas/TimeOutPopUp";
inline constexpr const char* kTimeOutContinue = "Canvas/TimeOutPopUp/Btn_Continue";
inline constexpr const char* kTimeOutClose = "Canvas/TimeOutPopUp/Btn_Close";
inline constexpr const char* kCrashOffer = "Canvas/CrashPopUp";
inline constexpr const char* kCrashCountdown = "Canvas/CrashPopUp/Countdown";
inline constexpr const char* kCrashContinue = "Canvas/CrashPopUp/Btn_Continue";
inline constexpr const char* kMidStationPopUp = "Canvas/MidStationPopUp";
inline constexpr const char* kMidStationMessage = "Canvas/MidStationPopUp/Message";
inline constexpr const char* kMidStationContinue = "Canvas/MidStationPopUp/Btn_Continue";
}  // namespace screen

// The ad pages the desktop's ad networks draw over the game, and the publisher's own.
namespace ads {
inline constexpr const char* kInterstitial = "AdOverlay/Interstitial";
inline constexpr const char* kInterstitialBadge = "AdOverlay/Interstitial/Badge";
inline constexpr const char* kInterstitialClose = "AdOverlay/Interstitial/Btn_Close";
inline constexpr const char* kVideo = "AdOverlay/RewardedVideo";
inline constexpr const char* kVideoBadge = "AdOverlay/RewardedVideo/Badge";
inline constexpr const char* kVideoSkip = "AdOverlay/RewardedVideo/Btn_Skip";
inline constexpr const char* kVideoFinish = "AdOverlay/RewardedVideo/Btn_Finish";
inline constexpr const char* kToast = "AdManager/Canvas/Toast";
inline constexpr const char* kToastText = "AdManager/Canvas/Toast/Text";
inline constexpr const char* kWelcomeGiftClaim = "AdManager/Canvas/WelcomeGift/PopUp/ClaimBtn";
}  // namespace ads

// The defeat page's messages.
inline constexpr const char* kCrashedMessage = "Oops...your flight was crashed";
inline constexpr const char* kTimeOutMessage = "Oops..Time is out";
inline constexpr const char* kMissedMessage = "Oops.. you have missed some stars";

inline std::string levelPath(int level) {
    return "CountryLevelObj/Country0/Level" + std::to_string(level);
}

// The level holder's route.
inline std::vector<RouteStop> levelRoute(const GameplaySession& s, int level) {
    return routeOf(s.find(levelPath(level)));
}

// How many of the arcade cockpit's seven controls (throttle lever, brake, rudder
// slider, yaw buttons, air brake, camera) the player can see, and how many a
// finger can work.
struct CockpitOffer {
    int seen = 0;
    int touchable = 0;
};
CockpitOffer cockpitOffer(const GameplaySession& s);

// The running level's data (LevelManager::_LFULLDATA) once the task is assigned.
const LevelFullData* levelData();

// The stored coins.
int wallet();

// Replaces the ad manager's rewarded video for one test: every video
// watched to the end (true) or skipped (false). Taken out when it goes.
class RewardedVideos {
public:
    explicit RewardedVideos(bool rewarded);
    ~RewardedVideos();
    int shown() const;
};

}  // namespace sky::e2e
