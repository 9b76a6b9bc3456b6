#pragma once
// The adapters of the three ad networks, Google AdMob, ironSource and Lumen
// Ads, behind the few calls the ad manager needs: preload and show an
// interstitial, preload and show a rewarded video, each starting with one
// network. When that network has nothing ready another one is tried; only
// one rewarded video shows at a time; every rewarded outcome goes to
// AdManager::VideoWatchedSuccessfully (AdMob: true when rewarded, false on
// close; ironSource: true when rewarded; Lumen Ads: true when finished,
// false when skipped). The networks are reached through the engine's
// AdNetworkService, whose events arrive on the main loop.
//
// Fallback chains (first ready wins):
//   interstitial   AdMob -> ironSource -> Lumen Ads;  ironSource -> AdMob -> Lumen Ads;
//                  Lumen Ads only when ready; its failure -> AdMob -> ironSource -> toast
//   rewarded video AdMob -> ironSource -> Lumen Ads;  ironSource -> AdMob -> Lumen Ads;
//                  Lumen Ads always tried; its failure -> AdMob -> ironSource -> toast;
//                  an ironSource show failure -> AdMob -> Lumen Ads
#include <string>

#include "engine/ads/AdNetworkService.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class AdController : public Component {
public:
    static AdController* instance;
    static constexpr const char* kNotReadyToast = "Video not ready to display";

    // Ids come from the ads settings when left empty in the scene.
    std::string AdmobAdUnitID;
    std::string AdmobRewardID;
    std::string LumenGameID;
    std::string IronSourceID;
    std::string placementId = "rewardedVideo";

    bool IsLumenVideoRequested = false;
    bool IsLumenAdRequested = false;
    bool IsRequestedAdmobRewardBasedVideo = false;
    bool IsRewardVideoRequested = false;
    int RequestCount = 0;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    void RequestInterstitial();
    void LoadIronSourceInterstitial();
    void RequestRewardBasedVideo();
    void ShowInterstitial();
    void ShowIronSourceInterstitial();
    void ShowLumenAd();
    void ShowRewardBasedVideo();
    void ShowIronSourceRewardVideo();
    void ShowLumenRewardedVideoAd();
    bool IsIronSourceInterstitialAvailable() const;
    bool IsIronSourceRewardVideoAvailable() const;
    // The AdMob interstitial exists (loading or loaded).
    bool hasInterstitial() const { return interstitial_; }

    static void Describe(TypeInfo<AdController>& t);

private:
    void onAdMob(const AdEvent& e);
    void onIronSource(const AdEvent& e);
    void onLumen(const AdEvent& e);
    void lumenAdResult(const AdEvent& e);
    void lumenVideoResult(const AdEvent& e);
    void afterAdMobVideo();
    bool admobInterstitialLoaded() const;
    bool admobVideoLoaded() const;
    // A rewarded video is showing: no other starts. A flag left set with no
    // video on the screen and none of its events on the way is cleared.
    bool videoShowing();
    void showAdMobVideo();
    void report(bool rewarded);
    void toast(const std::string& msg);

    bool interstitial_ = false;  // the AdMob interstitial object exists
};

}  // namespace sky
