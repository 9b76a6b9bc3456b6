/*
 * Runs the game's ad flow: it brings up the menu at start, decides page by page when interstitials
 * are preloaded and shown, and spreads them and the rewarded videos over the networks by rotation.
 * Awake installs the hooks through which the game core reports pages and asks for videos or
 * sharing; the first Update starts the menu or the welcome gift and places both rotations.
 * RunActions then turns a page event into a preload or a delayed show, and a show that goes ahead
 * moves its rotation on. LastAdShownTime spaces the interstitials, while a video's outcome comes
 * back later through VideoWatchedSuccessfully.
 */
#include "publisher/AdManager.h"

#include "core/AdRewardVideo.h"
#include "engine/ads/AdNetworkService.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Partner.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "publisher/AdController.h"
#include "publisher/CallbacksController.h"
#include "publisher/LogFlag.h"
#include "publisher/ToastMessage.h"
#include "publisher/WelcomeGiftPage.h"

namespace sky {

AdManager* AdManager::instance = nullptr;

namespace {

// Indexed by the number of the page type, so the order must follow the PageType values; RunActions
// checks the range against 7 before it reads a name.
constexpr const char* kPageNames[] = {"Menu", "LvlSelection", "Upgrade", "InGame", "LC", "LF", "PreLF"};
// Awake indexes this with Game_Category without a range check, so it needs one entry per category
// in the same order; the last one, Innovative.xml, belongs to the category labelled "Other".
constexpr const char* kCategoryDocuments[] = {"Driving.xml", "Simulation.xml", "Action.xml",
                                              "Racing.xml",  "Casual.xml",     "Tapping.xml",
                                              "Match3.xml",  "Innovative.xml"};
constexpr int kMenuBuildIndex = 1;
// One advance of a rotation looks at most this many positions ahead.
constexpr int kMaxRotationSteps = 3;

// The hooks the game core calls; they find the manager through its instance.
void pageHook(AdPageEvent::PageType page, int level, int score) {
    if (AdManager::instance) AdManager::instance->RunActions(page, level, score);
}
void videoHook(AdRewardVideo::RewardVideoCallback onResult) {
    if (AdManager::instance) AdManager::instance->ShowRewardVideoWithCallback(std::move(onResult));
}
void shareHook(int rewardCoins) {
    if (AdManager::instance) AdManager::instance->FacebookShare(rewardCoins);
}

// A page is on when its slot in AdInPages holds that page's own number, which is the slot index
// plus one. With {0, 2, 0, 4}, slot 1 holds 2 and level selection is on, slot 2 holds 0 and the
// upgrade page is off, and slot 5 is past the end and counts as off.
bool pageOn(const std::vector<int>& pages, std::size_t index, int onValue) {
    return index < pages.size() && pages[index] == onValue;
}

// Looked up afresh at each use because the adapters can come and go with their own object; callers
// check for null.
AdController* adapters() {
    return AdController::instance;
}

}  // namespace

void AdManager::Describe(TypeInfo<AdManager>& t) {
    // The operations registered here include the names this class hands to Invoke, such as
    // "ShowAd" and "RequestAdWithDelay"; renaming one means changing the string in both places.
    t.enumField("Game_Category", &AdManager::Game_Category,
                {"Driving", "Simulation", "Action", "Racing", "Casual", "Tapping", "Match3", "Other"})
        .field("AdInPages", &AdManager::AdInPages)
        .field("RotationAdsList", &AdManager::RotationAdsList)
        .field("RotationVideoAdsList", &AdManager::RotationVideoAdsList)
        .field("AdDelay", &AdManager::AdDelay)
        .field("LcAdDelay", &AdManager::LcAdDelay)
        .field("LfAdDelay", &AdManager::LfAdDelay)
        .field("PreLfAdDelay", &AdManager::PreLfAdDelay)
        .field("LsAdDelay", &AdManager::LsAdDelay)
        .field("LastAdShownTime", &AdManager::LastAdShownTime)
        .field("AdIndexAtRAdsList", &AdManager::AdIndexAtRAdsList)
        .field("AdIndexAtVideoRAdsList", &AdManager::AdIndexAtVideoRAdsList)
        .field("RotationAdCheckCount", &AdManager::RotationAdCheckCount)
        .field("RotationVideoAdCheckCount", &AdManager::RotationVideoAdCheckCount)
        .field("VideoRewardCoins", &AdManager::VideoRewardCoins)
        .enumField("VideoRewardType", &AdManager::VideoRewardType,
                   {"WelcomeGift", "Coins", "DoubleCoins", "Resume", "WatchVideoAgain", "ResumeTime"})
        .field("WelcomeGiftReward", &AdManager::WelcomeGiftReward)
        .field("RewardToWatchAnotherVideo", &AdManager::RewardToWatchAnotherVideo)
        .field("RatingPopInLevels", &AdManager::RatingPopInLevels)
        .field("SharingPopInLevels", &AdManager::SharingPopInLevels)
        .field("Loading", &AdManager::Loading)
        .field("IsMenuLoaded", &AdManager::IsMenuLoaded)
        .field("MenuSceneWait", &AdManager::MenuSceneWait)
        .field("MenuAdUrl", &AdManager::MenuAdUrl)
        .operation("ShowAd", &AdManager::ShowAd)
        .operation("RequestAd", &AdManager::RequestAd)
        .operation("RequestAdWithDelay", &AdManager::RequestAdWithDelay)
        .operation("RequestRewardVideo", &AdManager::RequestRewardVideo)
        .operation("SetInitialAdIndex", &AdManager::SetInitialAdIndex)
        .operation("LoadFirstScene", &AdManager::LoadFirstScene)
        .operation("ShowRatePopUp", &AdManager::ShowRatePopUp)
        .operation("ShowSharePopUp", &AdManager::ShowSharePopUp)
        .operation("ShowToast", &AdManager::ShowToast)
        .operation("SubmitScore", &AdManager::SubmitScore)
        .instance(&AdManager::instance)
        .validate([](const AdManager& m) -> std::string {
            // The first rule that fails supplies the message; an empty text means the settings
            // passed.
            if (m.AdDelay < 0) return "AdDelay must be 0 or more";
            if (m.LcAdDelay < 0 || m.LfAdDelay < 0 || m.PreLfAdDelay < 0 || m.LsAdDelay < 0)
                return "the page delays must be 0 or more";
            if (m.MenuSceneWait < 0) return "MenuSceneWait must be 0 or more";
            return {};
        });
}

void AdManager::Awake() {
    // One manager for the whole run: the first one stays.
    if (instance && instance != this && !instance->isDestroyed()) {
        // A later copy removes its whole object and returns before it touches the instance, the
        // hooks or the ad clock.
        Destroy(gameObject());
        return;
    }
    instance = this;
    // Makes the first interstitial due at time 0: with an AdDelay of 30 this is -30, and ShowAd
    // computes -30 + 30 = 0.
    LastAdShownTime = -static_cast<float>(AdDelay);
    MenuAdUrl = kCategoryDocuments[static_cast<int>(Game_Category)];
    AdPageEvent::handler = &pageHook;
    AdRewardVideo::videoHandler = &videoHook;
    AdRewardVideo::shareHandler = &shareHook;
}

void AdManager::OnDestroy() {
    // A copy turned away in Awake is destroyed too and must not take down the instance and hooks
    // of the manager that stays.
    if (instance != this) return;
    instance = nullptr;
    // Each hook is cleared only while it is still this file's own, so a handler installed by other
    // code in the meantime survives.
    if (AdPageEvent::handler == &pageHook) AdPageEvent::handler = nullptr;
    if (AdRewardVideo::videoHandler == &videoHook) AdRewardVideo::videoHandler = nullptr;
    if (AdRewardVideo::shareHandler == &shareHook) AdRewardVideo::shareHandler = nullptr;
}

void AdManager::Update() {
    if (instance != this) return;
    // The start-up waits for the first Update instead of running in Awake, because LoadFirstScene
    // needs WelcomeGiftPage::instance, which another object may set during its own start.
    if (!firstUpdateDone_) {
        firstUpdateDone_ = true;
        if (Loading) Loading->SetActive(true);
        LoadFirstScene();
        gameObject()->setName("AdManager");
        SetInitialAdIndex();
    }
    Scene* active = SceneManager::get().activeScene();
    // A scene change is noticed by comparing the active scene with the one seen last frame, so
    // onSceneLoaded runs once per change, at the earliest in the next Update.
    if (active != lastScene_) {
        lastScene_ = active;
        if (active) onSceneLoaded(*active);
    }
}

void AdManager::onSceneLoaded(Scene& scene) {
    // Another scene came first (a script, a jump straight into a flight): the
    // start-up's menu must not pull the player out of it later.
    if (scene.buildIndex() != 0 && menuRoutine_ != 0) {
        // Scene 0 is exempt from this, since the wait for the menu normally runs there. The id is
        // zeroed so that later scene changes do not stop the same routine again.
        StopRoutine(menuRoutine_);
        menuRoutine_ = 0;
    }
    if (scene.buildIndex() != kMenuBuildIndex) return;
    if (Loading) Loading->SetActive(false);
    // The cross-promotion page would open here once its picture has come.
}

// ---- Start-up -------------------------------------------------------------------

void AdManager::LoadFirstScene() {
    if (Loading) Loading->SetActive(false);
    // The gift comes before the menu when its key is missing and the page exists. Without the page
    // the key stays unwritten, so the gift remains open for a later run.
    if (PlayerPrefs::HasKey(kWelcomeGiftKey) || !WelcomeGiftPage::instance) {
        if (IsMenuLoaded) return;
        Log::info("------OpenMenuScene");
        if (Loading) Loading->SetActive(true);
        // No cross-promotion picture comes on the desktop: the menu opens after the wait.
        menuRoutine_ = StartRoutine(OpenMenuScene(MenuSceneWait, false));
        return;
    }
    Log::info("------Give welcome gift");
    // Written before the page opens, so the gift is offered once. This branch does not start the
    // menu; calling LoadFirstScene again does, as the key now exists.
    PlayerPrefs::SetString(kWelcomeGiftKey, "true");
    WelcomeGiftPage::instance->Open();
}

Routine AdManager::OpenMenuScene(float waitTime, bool IsFromXml) {
    co_await WaitSeconds{waitTime};
    // Checked again after the wait, because another run of this routine may have opened the menu
    // meanwhile and a second load would restart it.
    if (IsMenuLoaded) co_return;
    Log::info([&](LogText& t) { t << "-------- CallToOpenMenuScene IsFromXml=" << logFlag(IsFromXml); });
    SceneManager::get().LoadScene(kMenuBuildIndex);
    IsMenuLoaded = true;
}

// ---- Page events ------------------------------------------------------------------

void AdManager::scheduleShowAd(float delay) {
    // The show is only scheduled here; ShowAd checks the delay and the player's switch when it
    // fires, not when the page event came.
    Invoke("ShowAd", delay);
}

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
    const int page = static_cast<int>(CurrentPage);
    Log::info(std::string("----- RunActions pageType=") + (page >= 0 && page < 7 ? kPageNames[page] : "?"));
    switch (CurrentPage) {
        case PageType::Menu:
            if (adapters()) adapters()->RequestRewardBasedVideo();
            // The menu preloads for the two pages that follow it, level selection and upgrade, if
            // either shows interstitials.
            if (pageOn(AdInPages, 1, 2) || pageOn(AdInPages, 2, 3)) RequestAd();
            RequestRewardVideo();
            break;
        case PageType::LvlSelection:
            if (adapters()) adapters()->RequestRewardBasedVideo();
            if (pageOn(AdInPages, 1, 2)) scheduleShowAd(LsAdDelay);
            break;
        case PageType::Upgrade:
            if (adapters()) adapters()->RequestRewardBasedVideo();
            if (pageOn(AdInPages, 2, 3)) scheduleShowAd(LsAdDelay);
            break;
        case PageType::InGame:
            // Play is the time to preload for the pages that end a level: completed, failed and
            // the one before failing.
            if (pageOn(AdInPages, 3, 4) || pageOn(AdInPages, 4, 5) || pageOn(AdInPages, 5, 6)) RequestAd();
            break;
        case PageType::LC:
            // The result is ignored, so a pop-up and an interstitial can both be scheduled for the
            // same level end.
            CheckAndDisplayPopUp(LvlNo);
            if (pageOn(AdInPages, 3, 4)) scheduleShowAd(LcAdDelay);
            if (score >= 1) SubmitScore(score);
            break;
        case PageType::LF:
            if (pageOn(AdInPages, 5, 6)) scheduleShowAd(LfAdDelay);
            break;
        case PageType::PreLF:
            if (pageOn(AdInPages, 4, 5)) scheduleShowAd(PreLfAdDelay);
            break;
    }
}

// ---- Rotation -----------------------------------------------------------------------

int AdManager::entryAt(const std::vector<int>& list, int position) {
    // Out of range reads as 0, the same value as an unused entry, so callers need a single test
    // for "no network here".
    return position >= 0 && static_cast<std::size_t>(position) < list.size()
               ? list[static_cast<std::size_t>(position)]
               : 0;
}

void AdManager::advance(const std::vector<int>& list, int& position, int& steps) {
    // An empty list has no position to stand on.
    if (list.empty()) {
        // -1 makes ShowAd and both rewarded-video methods stop before they choose a network.
        position = -1;
        return;
    }
    // Moves at least one position, wraps at the end and skips zeros. In {1, 0, 2} position 0 goes
    // to 1, finds 0 and goes on to 2; the next advance wraps to 0. The step limit ends the search
    // in a list of zeros, so the position may rest on a 0. Callers reset steps first, or the limit
    // would be used up early.
    do {
        ++steps;
        ++position;
        if (position < 0 || static_cast<std::size_t>(position) >= list.size()) position = 0;
    } while (entryAt(list, position) == 0 && steps < kMaxRotationSteps);
}

void AdManager::SetInitialAdIndex() {
    Log::info("---- SetInitialAdIndex");
    // Starting one before the list lets the first advance land on position 0, or on the next
    // non-zero entry within the step limit.
    AdIndexAtRAdsList = -1;
    AdIndexAtVideoRAdsList = -1;
    RotationAdCheckCount = 0;
    advance(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount);
    RotationVideoAdCheckCount = 0;
    advance(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

// ---- Interstitials --------------------------------------------------------------------

bool AdManager::interstitialsOff() {
    return PlayerPrefs::GetString(kNoInterstitialsKey) == "true";
}

void AdManager::RequestAd() {
    Log::info("-------Gameconcontroller RequestAd");
    if (!isWifi_OR_Data_Availble() || interstitialsOff()) return;
    // Drops an earlier pending preload, so repeated page events leave one at most.
    CancelInvoke("RequestAdWithDelay");
    const float due = LastAdShownTime + static_cast<float>(AdDelay);
    const float now = Time::time();
    if (now < due) {
        // Preloads halfway through the remaining wait, so the ad has time to load before it may
        // show. Last shown at 100 with a delay of 60 is due at 160; a request at 120 waits (160 -
        // 120) * 0.5 = 20 and loads at 140.
        Invoke("RequestAdWithDelay", (due - now) * 0.5f);
        return;
    }
    RequestAdWithDelay();
}

void AdManager::RequestAdWithDelay() {
    AdController* ads = adapters();
    if (!ads) return;
    const int entry = entryAt(RotationAdsList, AdIndexAtRAdsList);
    // Positions 1 and 0 of the list switch AdMob and ironSource preloading.
    if (entryAt(RotationAdsList, 1) != 0 && entry == 2) ads->RequestInterstitial();
    if (entryAt(RotationAdsList, 0) != 0 && entry == 1) ads->LoadIronSourceInterstitial();
}

void AdManager::RequestRewardVideo() {
    if (entryAt(RotationVideoAdsList, 1) != 0 && adapters()) adapters()->RequestRewardBasedVideo();
}

void AdManager::ShowAd() {
    const float now = Time::time();
    const float due = LastAdShownTime + static_cast<float>(AdDelay);
    const int entry = entryAt(RotationAdsList, AdIndexAtRAdsList);
    Log::info(
        [&](LogText& t) { t << "------------ Show Ad ----------- AdIndexAtRAdsList=" << AdIndexAtRAdsList; });
    Log::info([&](LogText& t) {
        t << "ShowAd time=" << now << "ReqTime To AdDisplay=" << due << ":::Adindex=" << AdIndexAtRAdsList
          << ":::AdType=" << entry << ":::count=" << RotationAdsList.size();
    });
    if (interstitialsOff()) {
        Log::info("------- Interstitials switched off by the player");
        return;
    }
    // An interstitial that comes too early is dropped, not postponed; the rotation stays where it
    // is and the next page event tries again.
    if (AdIndexAtRAdsList < 0 || RotationAdsList.empty() || now < due) {
        Log::error("------- Wait for addelay or Ads Not Activated");
        return;
    }
    AdController* ads = adapters();
    switch (entry) {
        case 1:
            Log::info("----- Show Iron source Interstitial Ad");
            if (ads) ads->ShowIronSourceInterstitial();
            break;
        case 2:
            Log::info("----- Show Admobe Interstitial Ad");
            if (ads) ads->ShowInterstitial();
            break;
        case 3:
            Log::info("----- Show Lumen interstitial Ad");
            if (ads) ads->ShowLumenAd();
            break;
        default:
            Log::error("----------- Ads Not Activated");
            break;
    }
    // The adapters return no result, so the delay restarts and the rotation moves on after the
    // attempt, whatever the network did.
    LastAdShownTime = now;
    RotationAdCheckCount = 0;
    advance(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount);
}

// ---- Rewarded videos ----------------------------------------------------------------------

namespace {
// Uses the same numbers as the interstitial rotation: 1 ironSource, 2 AdMob, 3 Lumen Ads; 0 shows
// nothing.
void showVideoAt(int entry) {
    AdController* ads = adapters();
    switch (entry) {
        case 1:
            Log::info("-------- Show Iron Source reward based video");
            if (ads) ads->ShowIronSourceRewardVideo();
            break;
        case 2:
            Log::info("-------- Show Admob reward based video");
            if (ads) ads->ShowRewardBasedVideo();
            break;
        case 3:
            Log::info("-------- Show Lumen reward based video");
            if (ads) ads->ShowLumenRewardedVideoAd();
            break;
        default:
            break;
    }
}
}  // namespace

void AdManager::ShowRewardVideo(int coins, RewardType type) {
    Log::info([&](LogText& t) {
        t << "------------ ShowRewardVideo Ad ----------- AdIndexAtVideoRAdsList=" << AdIndexAtVideoRAdsList;
    });
    // Stored before the show because the result arrives later, through an event, when these
    // arguments are gone.
    VideoRewardCoins = coins;
    VideoRewardType = type;
    if (AdIndexAtVideoRAdsList < 0 || RotationVideoAdsList.empty()) return;
    showVideoAt(entryAt(RotationVideoAdsList, AdIndexAtVideoRAdsList));
    RotationVideoAdCheckCount = 0;
    advance(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    Log::info([&](LogText& t) {
        t << "------------ ShowRewardVideoWithCallback Ad ----------- AdIndexAtVideoRAdsList="
          << AdIndexAtVideoRAdsList;
    });
    // Must be in place before the show starts, as the outcome is delivered to whatever is stored
    // here; a newer request replaces an older callback.
    RewardSuccessEvent = std::move(SuccessCallback);
    if (AdIndexAtVideoRAdsList < 0 || RotationVideoAdsList.empty()) return;
    showVideoAt(entryAt(RotationVideoAdsList, AdIndexAtVideoRAdsList));
    RotationVideoAdCheckCount = 0;
    advance(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
    if (RewardSuccessEvent) {
        // Taken out and cleared before the call, so the callback can ask for another video and
        // store a new callback without losing it on return. The explicit null is needed because a
        // moved-from object need not be empty. With no callback stored, the result goes to
        // CallbacksController.
        RewardVideoCallback cb = std::move(RewardSuccessEvent);
        RewardSuccessEvent = nullptr;
        cb(isRewarded);
        return;
    }
    if (CallbacksController* c = CallbacksController::instance) c->VideoRewardCallback(isRewarded);
}

Routine AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
    co_await WaitSeconds{waitTime};
    // Looked up after the wait, since the controller may have changed or gone in the meantime.
    if (CallbacksController* c = CallbacksController::instance)
        c->AddCoins(coins, TypeofDesc, RewardType::Coins);
}

// ---- Pop-ups, sharing, forwarding -------------------------------------------------------------

bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
    auto listed = [LvlNo](const std::vector<int>& levels) {
        for (int l : levels)
            if (l == LvlNo) return true;
        return false;
    };
    const bool online = isWifi_OR_Data_Availble();
    // Rating goes before sharing, and at most one pop-up is scheduled per call. A level in both
    // lists asks for a rating until IsRated is no longer "false", then for a share; a missing key
    // counts as not done yet.
    if (online && listed(RatingPopInLevels) && PlayerPrefs::GetString("IsRated", "false") == "false") {
        Invoke("ShowRatePopUp", PopUpDelayTime);
        return true;
    }
    if (online && listed(SharingPopInLevels) && PlayerPrefs::GetString("IsFBShared", "false") == "false") {
        Invoke("ShowSharePopUp", PopUpDelayTime);
        return true;
    }
    return false;
}

void AdManager::ShowRatePopUp() {
    // The page is reached by name, so a build without it only logs a line.
    if (!Partner::call("RatePage", "Open")) Log::info("AdManager: no rate page in this build");
}

void AdManager::ShowSharePopUp() {
    if (!Partner::call("SharePage", "Open")) Log::info("AdManager: no share page in this build");
}

void AdManager::FacebookShare(int rewardCoins) {
    // The desktop has no share sheet; a reward still comes as promised.
    Log::info("AdManager: sharing is not available on the desktop");
    // The coins come after two seconds through the same routine as other delayed coins; zero or
    // less starts nothing.
    if (rewardCoins >= 1) StartRoutine(AddCoinsWithDelay(2, rewardCoins, RewardDescType::Sharing));
}

void AdManager::ShowToast(std::string msg) {
    if (ToastMessage* t = ToastMessage::instance)
        t->ShowToastMsg(msg);
    else
        Log::info("Toast: " + msg);
}

void AdManager::SubmitScore(int score) {
    if (!Partner::call("PlayServicesController", "SubmitScoreToLB", score))
        Log::debug("AdManager: no game services to submit the score to");
}

bool AdManager::isWifi_OR_Data_Availble() {
    // Both the interstitial preload and the pop-ups depend on this answer; ShowAd does not ask it.
    return AdNetworkService::internetReachable();
}

SKY_COMPONENT(AdManager)

}  // namespace sky
