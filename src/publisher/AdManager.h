#pragma once
// The game's one way into the publisher layer. Screens report each page as
// it opens (RunActions, through AdPageEvent); from a small rule set it
// decides whether to preload or show an interstitial, after which delay and
// on which network, with a minimum spacing between two interstitials. It
// starts rewarded videos (through AdRewardVideo) and routes their outcome to
// the caller's callback or to CallbacksController, and it runs the first
// launch: the welcome gift, then the menu scene.
//
// It lives on the start scene's publisher object, kept for the whole run.
// Times are game-clock seconds (they stop while the game is paused).
//
// Rotation: RotationAdsList holds one network per position (0 off,
// 1 ironSource, 2 AdMob, 3 Lumen Ads); each interstitial shown moves to the
// next position that is not off, looking at most three steps ahead. With
// {1, 2, 3} the interstitials go to ironSource, AdMob, Lumen Ads, ironSource...
// The player's "no interstitials" option (kNoInterstitialsKey) stops every
// interstitial; rewarded videos stay, being the player's own choice.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/AdPageEvent.h"
#include "engine/scene/TypeInfo.h"
#include "engine/time/Routine.h"

namespace sky {

class Scene;

class AdManager : public Component {
public:
    enum class GameCategory {
        Driving = 0,
        Simulation = 1,
        Action = 2,
        Racing = 3,
        Casual = 4,
        Tapping = 5,
        Match3 = 6,
        Other = 7
    };
    using PageType = AdPageEvent::PageType;
    enum class RewardType {
        WelcomeGift = 0,
        Coins = 1,
        DoubleCoins = 2,
        Resume = 3,
        WatchVideoAgain = 4,
        ResumeTime = 5
    };
    enum class RewardDescType {
        WelcomeGift = 0,
        WatchVideo = 1,
        Sharing = 2,
        Rating = 3,
        Notification = 4,
        Other = 5
    };
    using RewardVideoCallback = std::function<void(bool)>;

    // Stored "true" when the player switched interstitials off in the options.
    static constexpr const char* kNoInterstitialsKey = "NoInterstitials";
    static constexpr const char* kWelcomeGiftKey = "IsGotWelcomeGift";

    static AdManager* instance;

    GameCategory Game_Category = GameCategory::Simulation;
    std::vector<int> AdInPages{1, 0, 0, 4, 0, 6};
    std::vector<int> RotationAdsList{1, 2, 3};
    std::vector<int> RotationVideoAdsList{1, 2, 3};
    int AdDelay = 90;
    float LcAdDelay = 1;
    float LfAdDelay = 1;
    float PreLfAdDelay = 1;
    float LsAdDelay = 1;
    float LastAdShownTime = 0;
    int AdIndexAtRAdsList = -1;
    int AdIndexAtVideoRAdsList = -1;
    int RotationAdCheckCount = 0;
    int RotationVideoAdCheckCount = 0;
    int VideoRewardCoins = 0;
    RewardType VideoRewardType = RewardType::WelcomeGift;
    RewardVideoCallback RewardSuccessEvent;
    int WelcomeGiftReward = 500;
    int RewardToWatchAnotherVideo = 100;
    std::vector<int> RatingPopInLevels;
    std::vector<int> SharingPopInLevels;
    float PopUpDelayTime = 1;
    GameObject* Loading = nullptr;
    bool IsMenuLoaded = false;
    float MenuSceneWait = 8;  // seconds before the menu opens when no cross-promotion picture came
    std::string MenuAdUrl;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // ---- Page events and interstitials ----------------------------------------
    void RunActions(PageType CurrentPage, int LvlNo, int score);
    void SetInitialAdIndex();
    void RequestAd();
    void RequestAdWithDelay();
    void RequestRewardVideo();
    void ShowAd();

    // ---- Rewarded videos ------------------------------------------------------
    void ShowRewardVideo(int coins, RewardType type);
    void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    void VideoWatchedSuccessfully(bool isRewarded);
    Routine AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);

    // ---- Start-up ---------------------------------------------------------------
    void LoadFirstScene();
    Routine OpenMenuScene(float waitTime, bool IsFromXml);

    // ---- Pop-ups and forwarding -------------------------------------------------
    bool CheckAndDisplayPopUp(int LvlNo);
    void ShowRatePopUp();
    void ShowSharePopUp();
    void FacebookShare(int rewardCoins);
    void ShowToast(std::string msg);
    void SubmitScore(int score);
    static bool isWifi_OR_Data_Availble();

    // Whether the player switched interstitials off.
    static bool interstitialsOff();

    static void Describe(TypeInfo<AdManager>& t);

private:
    static void advance(const std::vector<int>& list, int& position, int& steps);
    static int entryAt(const std::vector<int>& list, int position);
    void scheduleShowAd(float delay);
    void onSceneLoaded(Scene& scene);

    bool firstUpdateDone_ = false;
    Scene* lastScene_ = nullptr;
    std::uint64_t menuRoutine_ = 0;  // the start-up's wait for the menu
};

}  // namespace sky
