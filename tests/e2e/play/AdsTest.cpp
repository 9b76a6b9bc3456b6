// The publisher layer in the real game: the start scene's ad manager and
// adapters over the desktop's ad networks, driven by page events and by the
// player's taps, checked by the ad pages on the screen, the toasts, what is
// stored and the log lines the rotation writes.
#include <gtest/gtest.h>

#include <map>

#include "GameplaySession.h"
#include "Scenario.h"
#include "core/AdPageEvent.h"
#include "engine/ads/AdNetworkService.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "publisher/AdController.h"
#include "publisher/AdManager.h"

namespace sky::e2e {
namespace {

// The tests look these strings up in the session log or on the toast, so spellings such as
// "Admobe" are part of the expectation and must stay letter for letter as the game writes them.
constexpr const char* kIronSourceLine = "----- Show Iron source Interstitial Ad";
constexpr const char* kAdMobLine = "----- Show Admobe Interstitial Ad";
constexpr const char* kLumenLine = "----- Show Lumen interstitial Ad";
// One such line is expected for each level end that the spacing turns down. The rotation test
// compares its count before and after, because earlier rounds have already logged some.
constexpr const char* kWaitLine = "------- Wait for addelay or Ads Not Activated";
constexpr const char* kNotReady = "Video not ready to display";

// A player past the first launch and the training, as the game starts.
GameplaySession::Options launched(std::string name) {
    GameplaySession::Options o;
    o.name = std::move(name);
    o.firstScene = "Start";
    o.seedSelection = false;
    o.ints = {{"Training", 5}, {"Unlocked_LevelsA", 1}};
    o.strings = {{AdManager::kWelcomeGiftKey, "true"}};
    return o;
}

// Both arrays are indexed by network number, in the order AdMob, ironSource, Lumen Ads. They are
// taken by reference to exactly three elements, so a list of another length does not compile, and
// kAdNetworks must not exceed three. The settings are shared by the whole ad service, so call this
// before the loads whose outcome it should decide.
void setNetworks(const float (&fill)[3], const AdFault (&fault)[3]) {
    for (int n = 0; n < kAdNetworks; ++n) {
        AdNetworkSettings& net = AdNetworkService::settings().networks[n];
        net.fillRate = fill[n];
        net.fault = fault[n];
    }
}

// Which network's page is up ("" for none), read from its badge.
std::string pageNetwork(const GameplaySession& s) {
    // The interstitial badge is tried first, so it decides if both should be up.
    for (const char* badge : {ads::kInterstitialBadge, ads::kVideoBadge}) {
        if (!s.shown(badge)) continue;
        // The network's name is whatever follows the last pair of spaces in the badge. Searching
        // for two spaces keeps names with a single space whole: in "x  Lumen Ads" the pair is at
        // 1, so the text from 3 on, "Lumen Ads", is returned. A shown badge must therefore contain
        // such a pair.
        const std::string t = s.text(badge);
        return t.substr(t.rfind("  ") + 2);
    }
    return "";
}

// ---- Fall-back chains -----------------------------------------------------------

struct ChainCase {
    // Serves both as the session's name and as the googletest case name, so it must be unique in
    // the table and hold only letters, digits and underscores.
    const char* name;
    // The controller method that starts the chain. A member pointer lets one test body enter the
    // fall-back order at different networks.
    void (AdController::*show)();
    // A rate of 1 gives the network an ad, 0 leaves it with none.
    float fill[3];  // AdMob, ironSource, Lumen Ads
    AdFault fault[3];
    // Compared with the std::string from pageNetwork, so the characters count and not the pointer.
    // It must match the badge's wording, as in "Google AdMob".
    const char* shown;  // network whose page opens, "" for none
    bool toast;         // "Video not ready to display"
};
constexpr AdFault kOk = AdFault::None;
constexpr AdFault kShowFails = AdFault::ShowFails;

// Holds no state: each case builds its own GameplaySession, so no page, toast or log line is
// carried over from the case before.
class AdChains : public ::testing::TestWithParam<ChainCase> {};

// Loads are requested and given time to settle before the show method is called. The page, the
// toast and the log then tell which network answered, or that none did.
TEST_P(AdChains, TheFirstNetworkWithAnAdReadyShowsIt) {
    const ChainCase& c = GetParam();
    GameplaySession s(launched(std::string("ads-chain-") + c.name));
    ASSERT_TRUE(s.ok()) << s.error();
    setNetworks(c.fill, c.fault);
    // A short run comes first so that the start scene can set up the controller, which the next
    // check needs.
    ASSERT_TRUE(s.run(0.1f));
    AdController* ads = AdController::instance;
    ASSERT_NE(ads, nullptr);
    ads->RequestInterstitial();
    ads->LoadIronSourceInterstitial();
    ads->RequestRewardBasedVideo();
    ASSERT_TRUE(s.run(3));  // every load has come back (or failed)
    // Nothing may be on the screen yet, otherwise a page found below could not be credited to the
    // show call.
    ASSERT_EQ(pageNetwork(s), "");
    (ads->*c.show)();
    ASSERT_TRUE(s.run(0.3f));
    EXPECT_EQ(pageNetwork(s), c.shown) << s.logTail(20);
    EXPECT_EQ(s.shown(ads::kToast), c.toast) << s.logTail(20);
    // The screen check above only tells that the toast is up; the log count also catches one
    // raised twice.
    EXPECT_EQ(s.lines(std::string("Toast: ") + kNotReady), c.toast ? 1 : 0);
    if (c.toast) {
        EXPECT_EQ(s.text(ads::kToastText), kNotReady);
    }
}

using A = AdController;
// A network drops out of a chain in two ways: fill 0 leaves it without an ad, ShowFails lets it
// load one that then fails to open. The difference matters for ShowLumenAd: with fills {1, 1, 0}
// nothing opens although two others have ads, while {1, 1, 1} with ShowFails on Lumen Ads moves on
// to AdMob. An interstitial chain with nothing ready stays silent; a video chain in that state
// raises the toast.
INSTANTIATE_TEST_SUITE_P(
    Networks, AdChains,
    ::testing::Values(
        ChainCase{"InterstitialAdMobFirst",
                  &A::ShowInterstitial,
                  {1, 1, 1},
                  {kOk, kOk, kOk},
                  "Google AdMob",
                  false},
        ChainCase{"InterstitialAdMobEmptyThenIronSource",
                  &A::ShowInterstitial,
                  {0, 1, 1},
                  {kOk, kOk, kOk},
                  "ironSource",
                  false},
        ChainCase{
            "InterstitialThenLumenAds", &A::ShowInterstitial, {0, 0, 1}, {kOk, kOk, kOk}, "Lumen Ads", false},
        ChainCase{"InterstitialNothingReady", &A::ShowInterstitial, {0, 0, 0}, {kOk, kOk, kOk}, "", false},
        ChainCase{"IronSourceInterstitialEmptyThenAdMob",
                  &A::ShowIronSourceInterstitial,
                  {1, 0, 1},
                  {kOk, kOk, kOk},
                  "Google AdMob",
                  false},
        ChainCase{
            "LumenInterstitialNotReadyTriesNoOther", &A::ShowLumenAd, {1, 1, 0}, {kOk, kOk, kOk}, "", false},
        ChainCase{"LumenInterstitialFailsThenAdMob",
                  &A::ShowLumenAd,
                  {1, 1, 1},
                  {kOk, kOk, kShowFails},
                  "Google AdMob",
                  false},
        ChainCase{"LumenInterstitialFailsThenIronSource",
                  &A::ShowLumenAd,
                  {0, 1, 1},
                  {kOk, kOk, kShowFails},
                  "ironSource",
                  false},
        ChainCase{"LumenInterstitialFailsNothingElse",
                  &A::ShowLumenAd,
                  {0, 0, 1},
                  {kOk, kOk, kShowFails},
                  "",
                  true},
        ChainCase{
            "VideoAdMobFirst", &A::ShowRewardBasedVideo, {1, 1, 1}, {kOk, kOk, kOk}, "Google AdMob", false},
        ChainCase{"VideoAdMobEmptyThenIronSource",
                  &A::ShowRewardBasedVideo,
                  {0, 1, 1},
                  {kOk, kOk, kOk},
                  "ironSource",
                  false},
        ChainCase{
            "VideoThenLumenAds", &A::ShowRewardBasedVideo, {0, 0, 1}, {kOk, kOk, kOk}, "Lumen Ads", false},
        ChainCase{
            "VideoNothingReadyAnywhere", &A::ShowRewardBasedVideo, {0, 0, 0}, {kOk, kOk, kOk}, "", true},
        ChainCase{"IronSourceVideoShowFailsThenAdMob",
                  &A::ShowIronSourceRewardVideo,
                  {1, 1, 1},
                  {kOk, kShowFails, kOk},
                  "Google AdMob",
                  false},
        ChainCase{"IronSourceVideoShowFailsThenLumenAds",
                  &A::ShowIronSourceRewardVideo,
                  {0, 1, 1},
                  {kOk, kShowFails, kOk},
                  "Lumen Ads",
                  false},
        ChainCase{"LumenVideoFailsThenAdMob",
                  &A::ShowLumenRewardedVideoAd,
                  {1, 1, 0},
                  {kOk, kOk, kOk},
                  "Google AdMob",
                  false}),
    [](const ::testing::TestParamInfo<ChainCase>& i) { return std::string(i.param.name); });

// ---- Rewarded videos ---------------------------------------------------------------

// Finishes the video on the screen; false when none is up.
bool finishVideo(GameplaySession& s) {
    // The steps are joined by && so that each runs only if the one before worked: wait for the
    // finish control, click it, let the page close, check that it is gone. The wait is the video's
    // length plus one second, so with videoSeconds at 2 it gives up after 3.
    return s.runUntil([&] { return s.shown(ads::kVideoFinish); },
                      AdNetworkService::settings().videoSeconds + 1) &&
           s.click(ads::kVideoFinish) && s.run(0.2f) && !s.shown(ads::kVideo);
}

TEST(AdVideos, AFinishedAdMobVideoPaysOnceAndANetworkThatNeverEndsBlocksNoLaterVideo) {
    GameplaySession s(launched("ads-video-outcomes"));
    ASSERT_TRUE(s.ok()) << s.error();
    AdNetworkService::settings().videoSeconds = 2;
    // With this fault ironSource plays its video but never reports the end, which leaves the
    // callback of the second show unanswered.
    AdNetworkService::settings().of(AdNetwork::IronSource).fault = AdFault::EventLost;
    ASSERT_TRUE(s.run(0.1f));
    AdManager* m = AdManager::instance;
    ASSERT_NE(m, nullptr);
    m->RotationVideoAdsList = {2, 1, 1};  // AdMob, then ironSource twice
    // Called after the list is replaced, so that the rotation's position is set for the new list
    // and the first show goes to AdMob.
    m->SetInitialAdIndex();
    AdController::instance->RequestRewardBasedVideo();
    ASSERT_TRUE(s.run(3));

    // AdMob reports true on its reward and false on its close: the callback
    // hears the first, the dispatcher the second (a coin video pays nothing then).
    std::vector<bool> outcomes;
    m->ShowRewardVideoWithCallback([&](bool r) { outcomes.push_back(r); });
    ASSERT_TRUE(s.run(0.1f));
    EXPECT_EQ(pageNetwork(s), "Google AdMob");
    // Called while the first video is still up. It must be ignored, which the single "isloaded="
    // entry counted below confirms.
    AdController::instance->ShowRewardBasedVideo();  // one video at a time
    ASSERT_TRUE(finishVideo(s)) << s.logTail();
    // One entry only: the false that comes with the close must not reach the callback as a second
    // answer.
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(s.lines("HandleRewardBasedVideoRewarded event received for 1 Reward"), 1);
    EXPECT_EQ(s.lines("HandleRewardBasedVideoClosed event received"), 1);
    // Matched by its beginning, since the logged value follows the equals sign.
    EXPECT_EQ(s.count("--------- ShowRewardBasedVideo isloaded="), 1);

    // ironSource's end never arrives: its callback waits, but the next video still plays.
    m->ShowRewardVideoWithCallback([&](bool r) { outcomes.push_back(r); });
    ASSERT_TRUE(s.run(0.1f));
    EXPECT_EQ(pageNetwork(s), "ironSource");
    ASSERT_TRUE(finishVideo(s));
    ASSERT_TRUE(s.run(2.5f));  // ironSource has loaded its next one
    // The flag is still set because no end was reported. The next show has to get through in spite
    // of it.
    EXPECT_TRUE(AdController::instance->IsRewardVideoRequested);
    // Cleared before the third show so that this video's end does arrive; the video lost before
    // stays unanswered.
    AdNetworkService::settings().of(AdNetwork::IronSource).fault = AdFault::None;
    m->ShowRewardVideoWithCallback([&](bool r) { outcomes.push_back(r); });
    ASSERT_TRUE(s.run(0.1f));
    EXPECT_EQ(pageNetwork(s), "ironSource") << s.logTail();
    ASSERT_TRUE(finishVideo(s));
    // Three shows, two answers: AdMob's and the second ironSource video's. A late answer for the
    // lost one would add a third entry.
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
}

TEST(AdVideos, AFailedAdMobLoadIsTriedOnceMoreAndNoMoreUntilAVideoEnds) {
    GameplaySession s(launched("ads-admob-retry"));
    ASSERT_TRUE(s.ok()) << s.error();
    // A rate of 0 makes every AdMob load fail with "no fill".
    AdNetworkService::settings().of(AdNetwork::AdMob).fillRate = 0;
    ASSERT_TRUE(s.run(0.1f));
    AdController::instance->RequestRewardBasedVideo();
    // Long enough for a third attempt to show up in the counts below if one were made.
    ASSERT_TRUE(s.run(5));
    // Two requests are the first one and its single retry; RequestCount counts only the retry and
    // so ends at 1.
    EXPECT_EQ(s.lines("---------- RequestRewardBasedVideo Ad"), 2);
    EXPECT_EQ(s.lines("HandleRewardBasedVideoFailedToLoad event received with message: no fill"), 2);
    EXPECT_EQ(AdController::instance->RequestCount, 1);
}

// The hangar's first lockable aeroplane, earned with five finished videos.
TEST(AdVideos, FiveFinishedVideosInTheHangarUnlockTheFirstLockableAeroplaneAndASkippedOneCountsForNothing) {
    GameplaySession s(launched("ads-hangar-videos"));
    ASSERT_TRUE(s.ok()) << s.error();
    AdNetworkService::settings().videoSeconds = 2;
    ASSERT_TRUE(s.runUntilScene("Menu", 9)) << s.logTail();
    ASSERT_TRUE(s.run(7) && s.click("Canvas/MainPage/Btn_Fly") && s.run(0.2f));
    ASSERT_TRUE(s.click("Canvas/UpgradePage/Btn_NextA") && s.run(0.6f));
    const std::string video = "Canvas/UpgradePage/Details/Slot2/Btn_Buy/Btn_Video";

    ASSERT_TRUE(s.click(video) && s.run(0.2f));
    ASSERT_TRUE(s.shown(ads::kVideo)) << s.logTail();
    ASSERT_TRUE(s.click(ads::kVideoSkip) && s.run(0.2f));
    EXPECT_FALSE(s.shown(ads::kVideo));
    // Despite its name the value counts down: it holds the videos still to watch, so 5 after a
    // skip means that nothing was credited.
    EXPECT_EQ(s.prefInt("videosWatched"), 5);

    // Each pass finishes one video and expects the stored value to equal left: 4 after the first,
    // 0 after the fifth.
    for (int left = 4; left >= 0; --left) {
        ASSERT_TRUE(s.run(2.5f));  // the last network has loaded its next video
        ASSERT_TRUE(s.click(video)) << left;
        ASSERT_TRUE(s.run(0.2f));
        ASSERT_TRUE(finishVideo(s)) << left << "\n" << s.logTail();
        EXPECT_EQ(s.prefInt("videosWatched"), left);
        EXPECT_EQ(s.lines("Video watched: " + std::to_string(left) + " to go"), 1);
        // At 0 the buy button gives way to the fly button, so there is no label left to read.
        if (left > 0) {
            EXPECT_EQ(s.text(video + "/Label"),
                      "Watch " + std::to_string(left) + " Videos to\nUnlock the Fight");
        }
    }
    EXPECT_EQ(PlayerPrefs::GetString("p1"), "true");
    EXPECT_TRUE(s.shown("Canvas/UpgradePage/Details/Slot2/Btn_Fly"));
    EXPECT_FALSE(s.shown("Canvas/UpgradePage/Details/Slot2/Btn_Buy"));
    // The rotation went round: ironSource (skipped), AdMob, Lumen Ads, ironSource...
    EXPECT_EQ(s.lines("-------- Show Iron Source reward based video"), 2);
    // One skipped and five finished videos make six shows, two for each of the three networks. The
    // skipped one moves the rotation on as well.
    EXPECT_EQ(s.lines("-------- Show Admob reward based video"), 2);
    EXPECT_EQ(s.lines("-------- Show Lumen reward based video"), 2);
}

// ---- Preloading and the level pop-ups --------------------------------------------------

TEST(AdRules, APreloadBeforeTheSpacingWaitsHalfTheRestAndASecondOneTakesItsPlace) {
    GameplaySession s(launched("ads-preload"));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(0.1f));
    AdManager* m = AdManager::instance;
    AdNetworkService* net = AdNetworkService::current();
    // The last interstitial 60 s ago: the spacing of 90 s ends in 30 s.
    m->LastAdShownTime = Time::time() - 60;
    // Accepts a finished load too, since the request may go from loading to ready between two
    // checks.
    const auto loading = [&] {
        return net->isLoading(AdNetwork::IronSource, AdFormat::Interstitial) ||
               net->isReady(AdNetwork::IronSource, AdFormat::Interstitial);
    };
    // With 30 s of spacing left, this request is set for half of that, 15 s from now.
    AdPageEvent::RunActions(AdPageEvent::PageType::InGame, 1);  // the rotation stands on ironSource
    EXPECT_TRUE(m->IsInvoking("RequestAdWithDelay"));
    ASSERT_TRUE(s.run(5));
    // Five seconds on, the replaced request would have had 10 s to go. The new one takes half of
    // the remaining 25 s.
    AdPageEvent::RunActions(AdPageEvent::PageType::InGame, 1);  // 25 s left: in 12.5 s, not 10
    // 11 s lies between the two due times: past the old request's 10 s but short of the new one's
    // 12.5 s, so any load seen here would come from the old one.
    ASSERT_TRUE(s.run(11));
    EXPECT_FALSE(loading()) << "the first request was replaced";
    // Now 13 s after the second request, so it has fired. It does not repeat, hence no pending
    // invoke below.
    ASSERT_TRUE(s.run(2));
    EXPECT_TRUE(loading());
    EXPECT_FALSE(m->IsInvoking("RequestAdWithDelay"));
}

TEST(AdRules, ACompletedLevelOffersTheRatePopUpFirstThenTheSharePopUpOnlineOnly) {
    GameplaySession s(launched("ads-popups"));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(0.1f));
    AdManager* m = AdManager::instance;
    m->RatingPopInLevels = {3, 5};
    m->SharingPopInLevels = {3, 4};
    // Level 3 is in both lists: unrated it offers the rating, once rated the sharing. Level 4 is
    // in the sharing list only and offers it even to a player who has not rated. Level 5 is in the
    // rating list only, so a rated player gets nothing. Level 6 is in neither, and the last row
    // repeats the first one offline.
    const struct {
        int level;
        const char* rated;
        bool online;
        bool rate, share;
    } cases[] = {
        {3, "false", true, true, false}, {3, "true", true, false, true},   {4, "false", true, false, true},
        {5, "true", true, false, false}, {6, "false", true, false, false}, {3, "false", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        PlayerPrefs::SetString("IsRated", c.rated);
        AdNetworkService::settings().online = c.online;
        EXPECT_EQ(m->CheckAndDisplayPopUp(c.level), c.rate || c.share);
        EXPECT_EQ(m->IsInvoking("ShowRatePopUp"), c.rate);
        EXPECT_EQ(m->IsInvoking("ShowSharePopUp"), c.share);
        // Drops the pop-up this row scheduled. Left pending, it would still be reported by
        // IsInvoking in the next row.
        m->CancelInvoke();
    }
}

// ---- Interstitial rotation and spacing ---------------------------------------------

struct RotationCase {
    const char* name;
    // In these lists 1 stands for ironSource, 2 for AdMob and 3 for Lumen Ads; a 0 entry is passed
    // over.
    std::vector<int> rotation;
    std::vector<std::pair<const char*, const char*>> shows;  // log line, page's network, one per interstitial
};

class AdRotation : public ::testing::TestWithParam<RotationCase> {};

// Each round shows one interstitial, closes it, then ends another level at once to prove that the
// spacing holds back both the ad and the rotation.
TEST_P(AdRotation, LevelEndsShowInterstitialsInTurnAndNoneBeforeTheSpacing) {
    const RotationCase& c = GetParam();
    GameplaySession s(launched(std::string("ads-rotation-") + c.name));
    ASSERT_TRUE(s.ok()) << s.error();
    AdNetworkService::settings().interstitialCloseSeconds = 1;
    ASSERT_TRUE(s.runUntilScene("Menu", 9)) << s.logTail();
    AdManager* m = AdManager::instance;
    ASSERT_NE(m, nullptr);
    // A short spacing, so that each round can wait it out in full.
    m->AdDelay = 20;
    m->RotationAdsList = c.rotation;
    m->SetInitialAdIndex();

    // Counts by log line because a network can come round again: the fourth show of the default
    // list expects the ironSource line for the second time.
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < c.shows.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [line, network] = c.shows[i];
        // A flight starts (the result pages' ad is fetched), then is won.
        AdPageEvent::RunActions(AdPageEvent::PageType::InGame, 1);
        ASSERT_TRUE(s.run(3));
        AdPageEvent::RunActions(AdPageEvent::PageType::LC, 1, 0);
        // The ad opens LcAdDelay after the level's end; the extra 0.2 s lets the page appear.
        ASSERT_TRUE(s.run(m->LcAdDelay + 0.2f));
        EXPECT_EQ(s.lines(line), ++seen[line]) << s.logTail(20);
        ASSERT_TRUE(s.shown(ads::kInterstitial)) << s.logTail(20);
        EXPECT_EQ(pageNetwork(s), network);
        // The game's time stands still under the page, yet the close countdown goes on, as the
        // click after 1.1 s shows.
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_FALSE(s.click(ads::kInterstitialClose)) << "no close control during the countdown";
        ASSERT_TRUE(s.run(1.1f) && s.click(ads::kInterstitialClose) && s.run(0.1f));
        EXPECT_FALSE(s.shown(ads::kInterstitial));
        EXPECT_EQ(Time::timeScale(), 1.0f);

        // Another level end within the spacing: no interstitial, the rotation stays.
        const int position = m->AdIndexAtRAdsList;
        const int waits = s.lines(kWaitLine);
        AdPageEvent::RunActions(AdPageEvent::PageType::LC, 1, 0);
        ASSERT_TRUE(s.run(m->LcAdDelay + 0.2f));
        EXPECT_EQ(s.lines(kWaitLine), waits + 1);
        EXPECT_FALSE(s.shown(ads::kInterstitial));
        EXPECT_EQ(m->AdIndexAtRAdsList, position);
        ASSERT_TRUE(s.run(static_cast<float>(m->AdDelay)));  // the spacing passes
    }
}

// The default list has three entries but four expected shows, which checks the wrap back to its
// start. In {0, 2, 0} the single AdMob entry has to serve each turn.
INSTANTIATE_TEST_SUITE_P(Lists, AdRotation,
                         ::testing::Values(RotationCase{"Default",
                                                        {1, 2, 3},
                                                        {{kIronSourceLine, "ironSource"},
                                                         {kAdMobLine, "Google AdMob"},
                                                         {kLumenLine, "Lumen Ads"},
                                                         {kIronSourceLine, "ironSource"}}},
                                           RotationCase{"AdMobOnly",
                                                        {0, 2, 0},
                                                        {{kAdMobLine, "Google AdMob"},
                                                         {kAdMobLine, "Google AdMob"},
                                                         {kAdMobLine, "Google AdMob"}}}),
                         [](const ::testing::TestParamInfo<RotationCase>& i) {
                             return std::string(i.param.name);
                         });

// The options page's switch: no interstitials, the player's own videos stay.
TEST(AdOptions, SwitchingAdsBetweenScreensOffStopsInterstitialsAndKeepsRewardedVideos) {
    // The switch is thrown on the real options page, then a level end and a rewarded video are
    // tried with it off.
    GameplaySession s(launched("ads-options"));
    ASSERT_TRUE(s.ok()) << s.error();
    AdNetworkService::settings().videoSeconds = 2;
    ASSERT_TRUE(s.runUntilScene("Menu", 9)) << s.logTail();
    ASSERT_TRUE(s.run(7) && s.click("Canvas/MainPage/Btn_Opt") && s.run(0.2f));
    const std::string button = "Canvas/OptionsPage/Panel/Btn_Ads";
    EXPECT_EQ(s.text(button + "/Label"), "ADS BETWEEN SCREENS: ON");
    ASSERT_TRUE(s.click(button) && s.run(0.1f));
    EXPECT_EQ(s.text(button + "/Label"), "ADS BETWEEN SCREENS: OFF");
    // The stored key says "no interstitials", so it reads "true" when the label reads OFF.
    EXPECT_EQ(PlayerPrefs::GetString(AdManager::kNoInterstitialsKey), "true");

    AdPageEvent::RunActions(AdPageEvent::PageType::InGame, 1);
    ASSERT_TRUE(s.run(3));
    AdPageEvent::RunActions(AdPageEvent::PageType::LC, 1, 0);
    ASSERT_TRUE(s.run(2));
    EXPECT_FALSE(s.shown(ads::kInterstitial));
    // The level end gets as far as the switch and is turned down there, before ironSource's show
    // line could be logged.
    EXPECT_EQ(s.lines("------- Interstitials switched off by the player"), 1);
    EXPECT_EQ(s.lines(kIronSourceLine), 0);

    bool paid = false;
    AdManager::instance->ShowRewardVideoWithCallback([&](bool r) { paid = r; });
    ASSERT_TRUE(s.run(0.1f));
    ASSERT_TRUE(finishVideo(s)) << s.logTail();
    EXPECT_TRUE(paid);

    ASSERT_TRUE(s.click(button) && s.run(0.1f));
    EXPECT_EQ(s.text(button + "/Label"), "ADS BETWEEN SCREENS: ON");
    // Switching back on stores "false"; the key is not removed.
    EXPECT_EQ(PlayerPrefs::GetString(AdManager::kNoInterstitialsKey), "false");
}

}  // namespace
}  // namespace sky::e2e
