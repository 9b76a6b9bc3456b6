/*
 * Plays interstitials and rewarded videos from AdMob, ironSource and Lumen Ads through one
 * AdNetworkService, turning to another network when the one asked has nothing ready. Start fills
 * in the ids, registers a listener per network and initialises them; after that the Request, Load
 * and Show methods send work to the service, and results come back through onAdMob, onIronSource
 * and onLumen. Video outcomes are passed to AdManager. The boolean flags carry state from a call
 * to its later event, so the order in which they are set and cleared around a fallback call
 * matters.
 */
#include "publisher/AdController.h"

#include "engine/log/Log.h"
#include "publisher/AdManager.h"
#include "publisher/LogFlag.h"

namespace sky {

AdController* AdController::instance = nullptr;

namespace {
// Looked up afresh at each use and may be null, so callers test it or rely on a readiness check
// that did.
AdNetworkService* ads() {
    return AdNetworkService::current();
}
constexpr AdFormat kInterstitial = AdFormat::Interstitial;
constexpr AdFormat kVideo = AdFormat::RewardedVideo;
}  // namespace

void AdController::Describe(TypeInfo<AdController>& t) {
    t.field("AdmobAdUnitID", &AdController::AdmobAdUnitID)
        .field("AdmobRewardID", &AdController::AdmobRewardID)
        .field("LumenGameID", &AdController::LumenGameID)
        .field("IronSourceID", &AdController::IronSourceID)
        .field("placementId", &AdController::placementId)
        .field("IsLumenVideoRequested", &AdController::IsLumenVideoRequested)
        .field("IsLumenAdRequested", &AdController::IsLumenAdRequested)
        .field("IsRequestedAdmobRewardBasedVideo", &AdController::IsRequestedAdmobRewardBasedVideo)
        .field("IsRewardVideoRequested", &AdController::IsRewardVideoRequested)
        .field("RequestCount", &AdController::RequestCount)
        .operation("RequestInterstitial", &AdController::RequestInterstitial)
        .operation("LoadIronSourceInterstitial", &AdController::LoadIronSourceInterstitial)
        .operation("RequestRewardBasedVideo", &AdController::RequestRewardBasedVideo)
        .operation("ShowInterstitial", &AdController::ShowInterstitial)
        .operation("ShowIronSourceInterstitial", &AdController::ShowIronSourceInterstitial)
        .operation("ShowLumenAd", &AdController::ShowLumenAd)
        .operation("ShowRewardBasedVideo", &AdController::ShowRewardBasedVideo)
        .operation("ShowIronSourceRewardVideo", &AdController::ShowIronSourceRewardVideo)
        .operation("ShowLumenRewardedVideoAd", &AdController::ShowLumenRewardedVideoAd)
        .instance(&AdController::instance);
}

void AdController::Awake() {
    // One set of adapters for the whole run: a second start scene's gives way.
    if (instance && instance != this && !instance->isDestroyed()) {
        Destroy(this);
        return;
    }
    instance = this;
}

void AdController::OnDestroy() {
    // A duplicate that gave way in Awake also ends here; it must not clear the live controller's
    // instance or listeners.
    if (instance != this) return;
    instance = nullptr;
    // The listeners hold a bare pointer to this object, so they have to go before it does.
    if (AdNetworkService* s = ads())
        for (AdNetwork n : {AdNetwork::AdMob, AdNetwork::IronSource, AdNetwork::Lumen})
            s->setListener(n, nullptr);
}

void AdController::Start() {
    // A duplicate must stop here, or its listeners would take the place of the live controller's.
    if (instance != this) return;
    // These are registered fields, so a scene may carry a saved value. A leftover true in the
    // first would make RequestRewardBasedVideo return without loading.
    IsRequestedAdmobRewardBasedVideo = false;
    IsRewardVideoRequested = false;
    AdNetworkService* s = ads();
    if (!s) {
        Log::warning("AdController: no ad-network service; no ads this run");
        return;
    }
    const AdSettings& cfg = AdNetworkService::settings();
    // An id set in the scene wins; the settings fill in only the empty ones.
    if (AdmobAdUnitID.empty()) AdmobAdUnitID = cfg.of(AdNetwork::AdMob).adUnitId;
    if (AdmobRewardID.empty()) AdmobRewardID = cfg.of(AdNetwork::AdMob).rewardUnitId;
    if (IronSourceID.empty()) IronSourceID = cfg.of(AdNetwork::IronSource).appKey;
    if (LumenGameID.empty()) LumenGameID = cfg.of(AdNetwork::Lumen).gameId;
    // The other way round from the ids: a placement in the settings replaces the scene's, and an
    // empty one leaves it as it is.
    if (!cfg.of(AdNetwork::Lumen).rewardedPlacement.empty())
        placementId = cfg.of(AdNetwork::Lumen).rewardedPlacement;

    AdController* self = this;
    // Registered before initialise, so that an event raised during it already has a receiver.
    s->setListener(AdNetwork::AdMob, [self](const AdEvent& e) { self->onAdMob(e); });
    s->setListener(AdNetwork::IronSource, [self](const AdEvent& e) { self->onIronSource(e); });
    s->setListener(AdNetwork::Lumen, [self](const AdEvent& e) { self->onLumen(e); });
    // AdMob loads only what it is asked for; Lumen Ads keeps both kinds
    // ready by itself; ironSource its videos.
    s->initialise(AdNetwork::AdMob, AdmobAdUnitID, false, false);
    s->initialise(AdNetwork::Lumen, LumenGameID, true, true);
    // The last two arguments stand for interstitials and videos, in that order. With false for the
    // first, ironSource interstitials wait for LoadIronSourceInterstitial.
    s->initialise(AdNetwork::IronSource, IronSourceID, false, true);
}

bool AdController::admobInterstitialLoaded() const {
    // Both are needed: `interstitial_` says one was asked for and has not failed or closed since,
    // isReady that the service has it.
    return interstitial_ && ads() && ads()->isReady(AdNetwork::AdMob, kInterstitial);
}

bool AdController::admobVideoLoaded() const {
    return ads() && ads()->isReady(AdNetwork::AdMob, kVideo);
}

bool AdController::IsIronSourceInterstitialAvailable() const {
    return ads() && ads()->isReady(AdNetwork::IronSource, kInterstitial);
}

bool AdController::IsIronSourceRewardVideoAvailable() const {
    return ads() && ads()->isReady(AdNetwork::IronSource, kVideo);
}

void AdController::report(bool rewarded) {
    // With no AdManager the outcome is dropped.
    if (AdManager* m = AdManager::instance) m->VideoWatchedSuccessfully(rewarded);
}

void AdController::toast(const std::string& msg) {
    if (AdManager* m = AdManager::instance) m->ShowToast(msg);
}

// ---- AdMob interstitial ----------------------------------------------------

void AdController::RequestInterstitial() {
    Log::info("---------- RequestInterstitial Ad 11111111");
    // The flag means requested, not loaded: a second call while the first load is still under way
    // returns here too.
    if (interstitial_) {
        Log::info("------ Ad Ready Already(interstitial)");
        return;
    }
    Log::info("---------- RequestInterstitial Ad 222222222");
    if (!ads()) return;
    // Set before load(), so that a failure reported during the call can clear it and is not
    // overwritten afterwards.
    interstitial_ = true;
    ads()->load(AdNetwork::AdMob, kInterstitial);
}

void AdController::ShowInterstitial() {
    Log::info("ShowInterstitial Ad");
    // Order of preference: AdMob, ironSource, then Lumen Ads. If AdMob has nothing but ironSource
    // is ready, ironSource shows and Lumen Ads is not asked.
    if (admobInterstitialLoaded()) {
        ads()->show(AdNetwork::AdMob, kInterstitial);
    } else if (IsIronSourceInterstitialAvailable()) {
        ShowIronSourceInterstitial();
    } else {
        ShowLumenAd();
        Log::info("Interstitial is not ready yet");
    }
}

// ---- ironSource interstitial -------------------------------------------------

void AdController::LoadIronSourceInterstitial() {
    // Skipped when one is already available, so repeated calls do not load again.
    if (ads() && !IsIronSourceInterstitialAvailable()) ads()->load(AdNetwork::IronSource, kInterstitial);
}

void AdController::ShowIronSourceInterstitial() {
    // The same three networks as ShowInterstitial, with ironSource first. The AdMob step calls the
    // service directly; going through ShowInterstitial could lead back here.
    if (IsIronSourceInterstitialAvailable())
        ads()->show(AdNetwork::IronSource, kInterstitial);
    else if (admobInterstitialLoaded())
        ads()->show(AdNetwork::AdMob, kInterstitial);
    else
        ShowLumenAd();
}

// ---- Lumen Ads interstitial ----------------------------------------------------

void AdController::ShowLumenAd() {
    const bool ready = ads() && ads()->isReady(AdNetwork::Lumen, kInterstitial);
    Log::info([&](LogText& t) {
        t << "ShowLumenAd isRequested=" << logFlag(IsLumenAdRequested) << "::IsReady=" << logFlag(ready);
    });
    // The flag stays set from a show until lumenAdResult, and until then further calls show
    // nothing.
    if (IsLumenAdRequested || !ready) return;
    ads()->show(AdNetwork::Lumen, kInterstitial);
    IsLumenAdRequested = true;
}

void AdController::lumenAdResult(const AdEvent& e) {
    // Cleared first, whatever the result, so ShowLumenAd can work again.
    IsLumenAdRequested = false;
    Log::info("AdCallbackHandler");
    if (e.kind == AdEvent::Kind::ShowFailed) {
        // After a failed show the other two networks get a chance, AdMob first; the toast appears
        // only when neither is ready.
        if (admobInterstitialLoaded()) {
            ads()->show(AdNetwork::AdMob, kInterstitial);
        } else if (IsIronSourceInterstitialAvailable()) {
            ShowIronSourceInterstitial();
        } else {
            toast(kNotReadyToast);
            Log::info("Ads Failed");
        }
    } else if (!e.completed) {
        Log::info("Ad skipped.");
    } else {
        Log::info("Ad Finished. Rewarding player...");  // an interstitial pays nothing
    }
}

// ---- AdMob rewarded video ------------------------------------------------------

void AdController::RequestRewardBasedVideo() {
    if (IsRequestedAdmobRewardBasedVideo) {
        Log::info("---- Request Admob Reward based video alreay loaded so returing");
        return;
    }
    Log::info("---------- RequestRewardBasedVideo Ad");
    if (!ads()) return;
    // Set before load() for the same reason as `interstitial_`: a LoadFailed event must be able to
    // clear it.
    IsRequestedAdmobRewardBasedVideo = true;
    ads()->load(AdNetwork::AdMob, kVideo);
}

// Gets the AdMob state ready for another video. The load flag ends false on each pass, so a later
// RequestRewardBasedVideo is free to load. When a Closed event follows a Rewarded one, the first
// pass has already cleared the flag, and the request made in the second goes through.
void AdController::afterAdMobVideo() {
    // Allows one automatic retry again after the next failed load.
    RequestCount = 0;
    RequestRewardBasedVideo();  // does nothing while the flag below is still set
    IsRequestedAdmobRewardBasedVideo = false;
    IsRewardVideoRequested = false;
}

void AdController::showAdMobVideo() {
    // No null check: each caller has just found admobVideoLoaded() true, which needs a service.
    // The caller also sets IsRewardVideoRequested, as this does not.
    ads()->show(AdNetwork::AdMob, kVideo);
}

// ---- Showing rewarded videos ---------------------------------------------------

bool AdController::videoShowing() {
    // More than a query: when the flag is set but the service is not busy, the call clears the
    // stale state and answers false, so the caller goes on to show its video.
    if (!IsRewardVideoRequested) return false;
    if (ads() && ads()->busy()) return true;
    // Nothing on the screen and no end on its way: the last video's network
    // never said it ended. Without this every later video would be refused.
    Log::info("----- Reward video flag left set with no video showing; cleared");
    IsRewardVideoRequested = false;
    // Cleared as well, or ShowLumenRewardedVideoAd would still turn back at its own test of this
    // flag.
    IsLumenVideoRequested = false;
    return false;
}

void AdController::ShowRewardBasedVideo() {
    if (videoShowing()) return;
    const bool loaded = admobVideoLoaded();
    Log::info([&](LogText& t) { t << "--------- ShowRewardBasedVideo isloaded=" << logFlag(loaded); });
    if (loaded) {
        showAdMobVideo();
    } else if (IsIronSourceRewardVideoAvailable()) {
        ShowIronSourceRewardVideo();
    } else {
        ShowLumenRewardedVideoAd();
        Log::info("Reward based video ad is not ready yet");
    }
    // Set last, because the ironSource and Lumen Ads methods run videoShowing() themselves and
    // could take a flag set earlier for one left by a previous video. With no service nothing
    // plays, and the next videoShowing() clears it again.
    IsRewardVideoRequested = true;
}

void AdController::ShowIronSourceRewardVideo() {
    if (videoShowing()) return;
    // ironSource first here, then AdMob, then Lumen Ads as the last resort, which is tried without
    // a readiness check.
    if (IsIronSourceRewardVideoAvailable())
        ads()->show(AdNetwork::IronSource, kVideo);
    else if (admobVideoLoaded())
        showAdMobVideo();
    else
        ShowLumenRewardedVideoAd();
    IsRewardVideoRequested = true;
}

void AdController::ShowLumenRewardedVideoAd() {
    if (videoShowing()) return;
    Log::info(
        [&](LogText& t) { t << "--------- ShowRewardBasedVideo isloaded=" << logFlag(admobVideoLoaded()); });
    // A Lumen Ads video whose result is still awaited blocks another. The flag is cleared by
    // lumenVideoResult or by videoShowing().
    if (IsLumenVideoRequested || !ads()) return;
    // Shown whether or not it says it is ready: a failure comes back as a result.
    ads()->show(AdNetwork::Lumen, kVideo, placementId);
    IsLumenVideoRequested = true;
    IsRewardVideoRequested = true;
}

void AdController::lumenVideoResult(const AdEvent& e) {
    // Both flags go down before the fallback below: ShowIronSourceRewardVideo starts with
    // videoShowing(), which could refuse the replacement while the old flag was set and the
    // service busy.
    IsLumenVideoRequested = false;
    IsRewardVideoRequested = false;
    Log::info("VideoAdCallbackhandler");
    if (e.kind == AdEvent::Kind::ShowFailed) {
        if (admobVideoLoaded()) {
            showAdMobVideo();
            // Needed because showAdMobVideo sets no flag; ShowIronSourceRewardVideo in the next
            // branch sets its own.
            IsRewardVideoRequested = true;
        } else if (IsIronSourceRewardVideoAvailable()) {
            ShowIronSourceRewardVideo();
        } else {
            toast(kNotReadyToast);
            Log::info("Reward Ads Failed");  // no outcome: a waiting callback stays stored
        }
    } else if (e.completed) {
        Log::info("Reward Ad Finished. Rewarding player...");
        report(true);
    } else {
        Log::info("Reward Ad skipped.");
        report(false);
    }
}

// ---- Events ----------------------------------------------------------------------

void AdController::onAdMob(const AdEvent& e) {
    using K = AdEvent::Kind;
    if (e.format == kInterstitial) {
        switch (e.kind) {
            case K::LoadFailed:
                Log::info("HandleFailedToReceiveAd event received with message: " + e.message);
                // Nothing is loaded from here; clearing the flag lets the next RequestInterstitial
                // ask for a new one, in this case and the two below.
                interstitial_ = false;
                break;
            case K::Closed:
                Log::info("HandleAdClosed event received");
                interstitial_ = false;
                break;
            case K::ShowFailed:
                // Not an event AdMob has for interstitials; the object is of no more use.
                Log::info("HandleAdFailedToShow event received with message: " + e.message);
                interstitial_ = false;
                break;
            case K::Loaded:
                Log::info("HandleAdLoaded event received");
                break;
            case K::Opened:
                Log::info("HandleAdOpened event received");
                break;
            default:
                break;
        }
        return;
    }
    switch (e.kind) {
        case K::LoadFailed:
            Log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + e.message);
            // Cleared before the retry, since RequestRewardBasedVideo returns at once while it is
            // set.
            IsRequestedAdmobRewardBasedVideo = false;
            // One automatic retry: the first failure finds 0, asks again and sets 1; a second
            // failure finds 1 and stops. afterAdMobVideo puts it back to 0, and an explicit
            // request still works in between.
            if (RequestCount == 0) {
                RequestRewardBasedVideo();
                RequestCount = 1;
            }
            break;
        case K::Rewarded:
            Log::info([&](LogText& t) {
                t << "HandleRewardBasedVideoRewarded event received for " << e.amount << " "
                  << "Reward";
            });
            // The amount goes to the log only; AdManager is told just that the reward was earned.
            report(true);
            afterAdMobVideo();
            break;
        case K::Closed:
            Log::info("HandleRewardBasedVideoClosed event received");
            report(false);
            afterAdMobVideo();
            break;
        case K::ShowFailed:
            // The show found nothing after all: free the way for the next video.
            Log::info("HandleRewardBasedVideoFailedToShow event received with message: " + e.message);
            afterAdMobVideo();
            break;
        case K::Loaded:
            Log::info("HandleRewardBasedVideoLoaded event received");
            break;
        case K::Opened:
            Log::info("HandleRewardBasedVideoOpened event received");
            break;
        case K::Started:
            Log::info("HandleRewardBasedVideoStarted event received");
            break;
        default:
            break;
    }
}

void AdController::onIronSource(const AdEvent& e) {
    using K = AdEvent::Kind;
    if (e.format == kInterstitial) {
        switch (e.kind) {
            case K::Loaded:
                Log::info("-------Interstitial Ad Ready Event");
                break;
            case K::LoadFailed:
                Log::info("-------Interstitial Ad load Failed Event");
                break;
            case K::Opened:
                Log::info("-------Interstitial Ad Opened Event");
                Log::info("-------Interstitial Ad Show Success Event");
                break;
            case K::ShowFailed:
                Log::info("-------Interstitial Ad Show Failed Event");
                break;
            case K::Closed:
                Log::info("-------Interstitial Ad Closed Event");
                break;
            default:
                break;
        }
        return;
    }
    switch (e.kind) {
        case K::Rewarded:
            Log::info("----- Reward video rewarded event");
            report(true);
            IsRewardVideoRequested = false;
            break;
        case K::Closed:
            Log::info("----- Reward video Closed event");
            // Only the flag is cleared: Rewarded alone reports the outcome, so a Closed event
            // after it does not report a second time.
            IsRewardVideoRequested = false;
            break;
        case K::AvailabilityChanged:
            Log::info([&](LogText& t) {
                t << "----- Reward video Availablity event available=" << logFlag(e.available);
            });
            // Logged only; availability is asked of the service whenever a video is to be shown.
            break;
        case K::Opened:
            Log::info("----- Reward video Opened event");
            break;
        case K::Started:
            Log::info("----- Reward video Started event");
            break;
        case K::Ended:
            Log::info("----- Reward video Ended event");
            break;
        case K::ShowFailed:
            // ironSource ends a failed show with no other event: clear the
            // showing flag here, or no rewarded video would start again this
            // run, and let the next network play the player's video.
            Log::info("----- Reward video Show Failed event: " + e.message);
            IsRewardVideoRequested = false;
            if (admobVideoLoaded()) {
                showAdMobVideo();
                // Set here for AdMob; ShowLumenRewardedVideoAd in the other branch sets it itself
                // once it has called show().
                IsRewardVideoRequested = true;
            } else {
                ShowLumenRewardedVideoAd();
            }
            break;
        default:
            break;
    }
}

void AdController::onLumen(const AdEvent& e) {
    using K = AdEvent::Kind;
    // Closed covers both endings: the result methods read `completed` to tell a finished ad from a
    // skipped one. Other kinds are dropped without a log line.
    if (e.kind != K::Closed && e.kind != K::ShowFailed) return;  // Lumen Ads reports results only
    if (e.format == kInterstitial)
        lumenAdResult(e);
    else
        lumenVideoResult(e);
}

SKY_COMPONENT(AdController)

}  // namespace sky
