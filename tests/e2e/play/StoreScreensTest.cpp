// The menu's earning and spending pages in process: the daily bonus panel,
// the store, the packs page and the store pop-up over the hangar, driven by
// taps on what is shown and checked by what the player sees (pages, texts,
// the coins) and what is stored.
#include <gtest/gtest.h>

#include <functional>

#include "GameplaySession.h"
#include "Scenario.h"
#include "core/AdRewardVideo.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "economy/Packs_Tween.h"
#include "economy/StorePopUP_Tween.h"
#include "economy/Store_Tween.h"
#include "economy/UpgradeControl.h"
#include "economy/Upgrade_Tween.h"
#include "engine/ads/AdNetworkService.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/time/WallClock.h"
#include "menus/Menu_Tween.h"
#include "mission/ScaleEffect.h"

namespace sky::e2e {
namespace {

using State = MenuManager::MenuState;

namespace page {
constexpr const char* kMain = "Canvas/MainPage";
constexpr const char* kHangar = "Canvas/UpgradePage";
constexpr const char* kOptions = "Canvas/OptionsPage";
constexpr const char* kCountries = "Canvas/CountryPage";
constexpr const char* kLevels = "Canvas/LevelPage";
constexpr const char* kStore = "Canvas/StorePage";
constexpr const char* kPacks = "Canvas/PacksPage";
constexpr const char* kPopUp = "Canvas/StorePopUp";
constexpr const char* kBonus = "Canvas/DailyBonus";
// The rewarded video the desktop's ad networks draw over the menu.
constexpr const char* kVideo = "AdOverlay/RewardedVideo";
constexpr const char* kVideoFinish = "AdOverlay/RewardedVideo/Btn_Finish";
constexpr const char* kVideoSkip = "AdOverlay/RewardedVideo/Btn_Skip";
}  // namespace page

constexpr float kMainPageReady = 7.0f;  // the first entry's controls are in place
constexpr const char* kCollect = "Canvas/DailyBonus/Text_TodayCash/Btn_Collect";

// A player past the training flight, in the menu; today's bonus taken unless `bonusDue`.
GameplaySession::Options menuPlayer(std::string name, std::map<std::string, int> ints = {},
                                    std::map<std::string, std::string> strings = {}, bool bonusDue = false) {
    GameplaySession::Options o;
    o.name = std::move(name);
    o.firstScene = "Menu";
    o.seedSelection = false;
    o.ints = std::move(ints);
    // emplace leaves a key that is already there, so a value passed in by the test wins over these
    // defaults. This is why the caller's maps are moved in first.
    o.ints.emplace(MyGamePrefs::Training, 5);
    o.ints.emplace(MyGamePrefs::Unlocked_Levels, 1);
    o.strings = std::move(strings);
    if (!bonusDue) {
        // With the bonus left due, the panel would open about three seconds into the menu, change
        // the page record to DailyBonus and lie over the page a test is working on. Both keys are
        // needed to say that day 1 has been offered and taken.
        o.ints.emplace(MyGamePrefs::PreviousBonus, 1);
        o.strings.emplace(MyGamePrefs::BonusTaken, "true");
    }
    return o;
}

State menuState() {
    // Exit stands for "no menu manager". No test here expects that state, so a missing manager
    // shows up as a failed comparison and not as a crash.
    return MenuManager::myScript ? MenuManager::myScript->GameState : State::Exit;
}

// The store panels whose pulse is switched on.
std::vector<int> pulsingPanels() {
    // The index in Panels is the panel's number, so a result can be compared with RandomANum and
    // used to build the path Canvas/StorePage/Panel<n>. It reads whether the pulse component is
    // enabled, not the panel's scale.
    std::vector<int> on;
    for (std::size_t i = 0; i < Store_Tween::myScript->Panels.size(); ++i)
        if (Store_Tween::myScript->Panels[i]->enabled()) on.push_back(static_cast<int>(i));
    return on;
}

// Starts from a freshly loaded menu, since it waits out the main page's entry before the tap. The
// chain stops at the first step that fails, and the caller's ASSERT then reports the whole route.
bool toHangar(GameplaySession& s) {
    return s.run(kMainPageReady) && s.click("Canvas/MainPage/Btn_Fly") && s.run(0.2f) &&
           s.shown(page::kHangar);
}

TEST(StoreScreens, TheStoreOpensOverItsPageAndGivesItBackWithOnePanelPulsingWhileOpen) {
    GameplaySession s(menuPlayer("store-open"));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(kMainPageReady));
    ASSERT_TRUE(s.click("Canvas/MainPage/Btn_Store") && s.run(0.4f));
    EXPECT_TRUE(s.shown(page::kStore));
    EXPECT_FALSE(s.shown(page::kMain));
    EXPECT_EQ(menuState(), State::Store);
    EXPECT_FALSE(s.shown("Canvas/StorePage/Btn_Mg")) << "no more-games page in the game yet";
    const std::vector<int> on = pulsingPanels();
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0], Store_Tween::myScript->RandomANum);
    GameObject* chosen = s.find("Canvas/StorePage/Panel" + std::to_string(on[0]));
    // The scale is read 0.4 s after the tap, in the middle of the pulse, so the check asks for
    // more than 1 and not for an exact size.
    EXPECT_GT(chosen->transform()->localScale().x, 1.0f) << "the drawn panel pulses";

    ASSERT_TRUE(s.click("Canvas/StorePage/Btn_Back"));
    // The page record changes with the tap itself, before any time has run, while the store page
    // goes later. The checks at 0.1 s and 0.3 s after the tap lie on either side of that 0.2 s
    // delay.
    EXPECT_EQ(menuState(), State::Menu) << "back to the page underneath";
    ASSERT_TRUE(s.run(0.1f));
    EXPECT_TRUE(s.shown(page::kStore)) << "the store stays 0.2 s";
    ASSERT_TRUE(s.run(0.2f));
    EXPECT_FALSE(s.shown(page::kStore));
    EXPECT_TRUE(s.shown(page::kMain));
    EXPECT_TRUE(pulsingPanels().empty());
    EXPECT_FLOAT_EQ(chosen->transform()->localScale().x, 1.0f) << "the pulse stops and the panel rests";

    // Over the hangar, through the pop-up: the hangar comes back, and so does its page record.
    ASSERT_TRUE(s.click("Canvas/MainPage/Btn_Fly") && s.run(0.2f));
    ASSERT_TRUE(s.click("Canvas/UpgradePage/Btn_GetCoins") && s.run(0.6f));
    ASSERT_TRUE(s.click("Canvas/StorePopUp/Btn_Store") && s.run(0.4f));
    EXPECT_TRUE(s.shown(page::kStore));
    EXPECT_FALSE(s.shown(page::kHangar));
    EXPECT_FALSE(s.shown(page::kPopUp));
    ASSERT_TRUE(s.click("Canvas/StorePage/Btn_Back") && s.run(0.3f));
    EXPECT_TRUE(s.shown(page::kHangar));
    // The record is Flights and not StorePopUp: the pop-up was closed on the way to the store, so
    // going back leads to the hangar that lay under it.
    EXPECT_EQ(menuState(), State::Flights);
}

TEST(StoreScreens, EachOpeningDrawsAPanelEvenlyAndTheSameSeedDrawsTheSamePanels) {
    // Opens and closes the store n times through its methods, with no time run in between. Finding
    // one panel pulsing after each opening shows that the panel of the opening before has been
    // switched off.
    auto draws = [](int n) {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            Store_Tween::myScript->Store_In();
            seen.push_back(Store_Tween::myScript->RandomANum);
            EXPECT_EQ(pulsingPanels().size(), 1u);
            Store_Tween::myScript->Store_Out();
        }
        return seen;
    };
    std::vector<int> first;
    // The first run keeps its draws and checks their spread; the second, in a new session, must
    // repeat them in the same order.
    for (int run = 0; run < 2; ++run) {
        GameplaySession s(menuPlayer("store-draws"));
        ASSERT_TRUE(s.ok()) << s.error();
        // Seeded once the session is up, so that random numbers drawn while the menu starts cannot
        // shift the sequence compared between the two runs.
        Random::seed(7);
        const std::vector<int> seen = draws(500);
        if (run == 0) {
            first = seen;
            int counts[Store_Tween::kPanels] = {};
            for (int p : seen) {
                // The bounds are asserted, not just expected, because p indexes counts below: a
                // draw out of range has to end the test before it writes outside the array.
                ASSERT_GE(p, 0);
                ASSERT_LT(p, Store_Tween::kPanels);
                ++counts[p];
            }
            // 100 expected each; the bounds are four standard deviations wide.
            for (int p = 0; p < Store_Tween::kPanels; ++p) {
                // With 500 draws and a chance of one in five, the deviation is the root of 500 x
                // 0.2 x 0.8, about 8.9. Four of them make about 36, which gives 64 and 136 around
                // the expected 100.
                EXPECT_GT(counts[p], 64) << "panel " << p;
                EXPECT_LT(counts[p], 136) << "panel " << p;
            }
        } else {
            EXPECT_EQ(seen, first);
        }
    }
}

// An ad network that reports a finished video twice.
void reportTwice(AdRewardVideo::RewardVideoCallback cb) {
    cb(true);
    // The second report comes straight after the first, within the same tap, so the payment has to
    // be closed by the first call and not by a later frame.
    cb(true);
}

// Follows one balance through three videos: 50 becomes 1050 after a finished one, stays there
// after a skipped one, and becomes 2050 after one that is reported twice.
TEST(StoreScreens, WatchAndEarnPaysAThousandCoinsOncePerWatchedVideoAndNothingForASkippedOne) {
    GameplaySession::Options o = menuPlayer("store-watch", {{MyGamePrefs::Total_Coins, 50}});
    o.firstScene = "Start";  // launched as the game is, with its ad manager
    o.strings.emplace("IsGotWelcomeGift", "true");
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    // Shortened so that the finish button appears within the 3 s wait below, yet long enough for
    // the skip tap, half a second into the second video, to come before the end.
    AdNetworkService::settings().videoSeconds = 2;
    ASSERT_TRUE(s.runUntilScene("Menu", 9)) << s.logTail();
    ASSERT_TRUE(s.run(kMainPageReady));
    ASSERT_TRUE(s.click("Canvas/MainPage/Btn_Store") && s.run(0.4f));
    const std::string watch = "Canvas/StorePage/Panel0/Btn";
    ASSERT_TRUE(s.click(watch) && s.run(0.1f));
    ASSERT_TRUE(s.shown(page::kVideo)) << s.logTail();
    EXPECT_EQ(s.prefInt(MyGamePrefs::Total_Coins), 50) << "nothing before the end";
    ASSERT_TRUE(s.runUntil([&] { return s.shown(page::kVideoFinish); }, 3));
    ASSERT_TRUE(s.click(page::kVideoFinish) && s.run(0.2f));
    EXPECT_FALSE(s.shown(page::kVideo));
    EXPECT_EQ(s.prefInt(MyGamePrefs::Total_Coins), 1050);
    EXPECT_EQ(s.text("Canvas/StorePage/Wallet/Amount"), "1050");

    ASSERT_TRUE(s.run(2.5f));  // the networks have their next videos
    ASSERT_TRUE(s.click(watch) && s.run(0.5f));
    ASSERT_TRUE(s.click(page::kVideoSkip) && s.run(0.2f));
    EXPECT_FALSE(s.shown(page::kVideo));
    EXPECT_EQ(s.prefInt(MyGamePrefs::Total_Coins), 1050);

    struct HandlerFor {
        // The initialiser reads the handler in place before the constructor body replaces it.
        // Swapping the two steps would save the new handler, and the destructor would then leave
        // reportTwice installed.
        AdRewardVideo::VideoHandler saved = AdRewardVideo::videoHandler;
        explicit HandlerFor(AdRewardVideo::VideoHandler h) { AdRewardVideo::videoHandler = h; }
        ~HandlerFor() { AdRewardVideo::videoHandler = saved; }
    };
    {
        // The scope ends right after the tap, which puts the former handler back before the
        // balance is checked and before the session closes.
        HandlerFor twice(&reportTwice);
        ASSERT_TRUE(s.click(watch) && s.run(0.1f));
    }
    // One payment on top of 1050. If both reports paid, this would read 3050.
    EXPECT_EQ(s.prefInt(MyGamePrefs::Total_Coins), 2050);
}

// One way into the packs page and what is expected of it. The code is the number Packs_Tween keeps
// in OutCount to find its way back: 1 main page, 2 store, 3 options, 4 to 6 level page depending
// on the menu state, 7 hangar.
struct PacksCase {
    const char* name;
    std::function<bool(GameplaySession&)> open;  // brings the page up, then opens the packs page
    const char* page;                            // the page closed and reopened
    int code;
    const char* reopened;  // what shows after closing (the level page reopens the selection)
    State after;
};

TEST(StoreScreens, ThePacksPageClosesTheOpenPageAndReopensItByItsRememberedCode) {
    // Returns the last step of a route, a tap on the given button. The pointer is copied into the
    // inner lambda, so it has to point to text that outlives the call, as the literals below do.
    auto packs = [](const char* button) { return [button](GameplaySession& s) { return s.click(button); }; };
    // Wraps a last step in the long way to the level page: hangar, first aeroplane, first country
    // card, then a wait of up to 2 s for the page. The step is captured by value because the
    // returned function runs after this one has ended.
    auto levelPageThen = [](std::function<bool(GameplaySession&)> last) {
        return [last](GameplaySession& s) {
            return toHangar(s) && s.click("Canvas/UpgradePage/Details/Slot1/Btn_Fly") && s.run(0.2f) &&
                   s.click("Canvas/CountryPage/Card0/0") &&
                   s.runUntil([&] { return s.shown(page::kLevels); }, 2) && last(s);
        };
    };
    // Several of these steps capture packs by reference, so the table must not outlive this test
    // body.
    const PacksCase cases[] = {
        {"main page",
         [&](GameplaySession& s) { return s.run(kMainPageReady) && packs("Canvas/MainPage/Btn_Packs")(s); },
         page::kMain, 1, page::kMain, State::Menu},
        {"options",
         [&](GameplaySession& s) {
             return s.run(kMainPageReady) && s.click("Canvas/MainPage/Btn_Opt") && s.run(0.1f) &&
                    packs("Canvas/OptionsPage/Panel/Btn_Packs")(s);
         },
         page::kOptions, 3, page::kOptions, State::Options},
        {"store",
         [&](GameplaySession& s) {
             return s.run(kMainPageReady) && s.click("Canvas/MainPage/Btn_Store") && s.run(0.1f) &&
                    packs("Canvas/StorePage/Panel1/Btn")(s);
         },
         page::kStore, 2, page::kStore, State::Store},
        {"level page", levelPageThen(packs("Canvas/LevelPage/Btn_Packs")), page::kLevels, 4, page::kCountries,
         State::Packs},
        {"level page as Phase2", levelPageThen([](GameplaySession&) {
             // The state is set by hand, just before the packs open, because the remembered code
             // depends on it: the same level page is expected to give 4 when reached by taps, 5 as
             // Phase2 and 6 as Phase3.
             MenuManager::myScript->GameState = State::Phase2;
             Packs_Tween::myScript->Packs_In();
             return true;
         }),
         page::kLevels, 5, page::kCountries, State::Packs},
        {"level page as Phase3", levelPageThen([](GameplaySession&) {
             MenuManager::myScript->GameState = State::Phase3;
             Packs_Tween::myScript->Packs_In();
             return true;
         }),
         page::kLevels, 6, page::kCountries, State::Packs},
        {"hangar",
         [&](GameplaySession& s) { return toHangar(s) && packs("Canvas/UpgradePage/Btn_Packs")(s); },
         page::kHangar, 7, page::kHangar, State::Flights},
        {"store pop-up",
         [&](GameplaySession& s) {
             // The pop-up lies over the hangar, so this route shares the hangar's code 7 and comes
             // back to the hangar itself, with the pop-up gone.
             return toHangar(s) && s.click("Canvas/UpgradePage/Btn_GetCoins") && s.run(0.6f) &&
                    packs("Canvas/StorePopUp/Btn_Packs")(s);
         },
         page::kHangar, 7, page::kHangar, State::Flights},
    };
    for (const PacksCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a session of its own and starts again from the main page. A failed ASSERT
        // still leaves the whole test, so the cases after it do not run.
        GameplaySession s(menuPlayer(std::string("packs-from-") + c.name));
        ASSERT_TRUE(s.ok()) << s.error();
        ASSERT_TRUE(c.open(s)) << s.logTail();
        ASSERT_TRUE(s.run(0.8f));
        EXPECT_TRUE(s.shown(page::kPacks));
        EXPECT_FALSE(s.shown(c.page));
        EXPECT_FALSE(s.shown(page::kPopUp));
        // Nothing else is left open under the packs (the options lie over the main page, which stays).
        if (c.code != 3) {
            EXPECT_FALSE(s.shown(page::kMain));
        }
        EXPECT_EQ(menuState(), State::Packs);
        EXPECT_EQ(Packs_Tween::myScript->OutCount, c.code);
        EXPECT_EQ(s.text("Canvas/PacksPage/Ttl_Packs"), "AEROPLANE PACKS");

        // The back key answers on the packs page, whatever lay under it.
        s.key(KeyCode::Escape);
        ASSERT_TRUE(s.run(0.8f));
        EXPECT_FALSE(s.shown(page::kPacks));
        EXPECT_FALSE(s.shown("Canvas/ExitPage"));
        EXPECT_TRUE(s.shown(c.reopened));
        // For the three level page cases this is still Packs, although the country page is what
        // shows by then. The other cases get back the record of the page they reopen.
        EXPECT_EQ(menuState(), c.after);
        EXPECT_TRUE(s.logged("this is"));
        // One side is made a std::string so that the texts are compared; two plain char pointers
        // would compare addresses.
        if (std::string(c.reopened) == page::kHangar) {
            EXPECT_TRUE(Menu_Tween::myScript->UpgradeCam->enabled()) << "the hangar camera again";
            EXPECT_TRUE(s.shown("CameraUpgrade"));
        }
    }
}

TEST(StoreScreens, OverTheDailyBonusThePacksPageClosesNothingAndReturnsToThePageRememberedBefore) {
    GameplaySession s(menuPlayer("packs-over-bonus", {}, {}, true));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(3.5f));
    ASSERT_TRUE(s.shown(page::kBonus));
    ASSERT_EQ(menuState(), State::DailyBonus);
    // Opened by a direct call while the record says DailyBonus, a state that has no code of its
    // own. OutCount therefore keeps its starting 0, and closing with 0 leads to the main page.
    Packs_Tween::myScript->Packs_In();
    ASSERT_TRUE(s.run(0.8f));
    EXPECT_TRUE(s.shown(page::kPacks));
    EXPECT_TRUE(s.shown(page::kBonus)) << "nothing was closed";
    EXPECT_EQ(Packs_Tween::myScript->OutCount, 0);
    ASSERT_TRUE(s.click("Canvas/PacksPage/Btn_Back") && s.run(0.8f));
    EXPECT_TRUE(s.shown(page::kMain)) << "the first time: the main page";

    // Once the options were the last page left for the packs, they come back instead.
    Packs_Tween::myScript->OutCount = 3;
    // Closing the packs has moved the record on, so it is put back to DailyBonus. With a page's
    // own state here, Packs_In would replace the 3 set above by that page's code.
    MenuManager::myScript->GameState = State::DailyBonus;
    Packs_Tween::myScript->Packs_In();
    ASSERT_TRUE(s.run(0.8f));
    ASSERT_TRUE(s.click("Canvas/PacksPage/Btn_Back") && s.run(0.8f));
    EXPECT_TRUE(s.shown(page::kOptions));
    // Neither opening over the bonus nor closing has touched the remembered code.
    EXPECT_EQ(Packs_Tween::myScript->OutCount, 3);
}

TEST(StoreScreens, ThePopUpOverTheHangarReturnsToItOnAnEvenStateAndClosesItOnAnOddOne) {
    GameplaySession s(menuPlayer("store-popup"));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(toHangar(s));
    ASSERT_TRUE(s.click("Canvas/UpgradePage/Btn_GetCoins") && s.run(0.6f));
    ASSERT_TRUE(s.shown(page::kPopUp));
    EXPECT_EQ(menuState(), State::StorePopUp);
    // Read 0.6 s after the tap, when the opening has come to rest: the frame settles at 0.7 of its
    // size and the close button at full size.
    EXPECT_NEAR(s.find("Canvas/StorePopUp/Frame")->transform()->localScale().x, 0.7f, 1e-4f);
    EXPECT_NEAR(s.find("Canvas/StorePopUp/Btn_Close")->transform()->localScale().x, 1.0f, 1e-4f);

    GameObject* rig = s.find("CameraUpgrade");
    // The even states come first because they leave the hangar open, so only the pop-up has to be
    // brought back. State 1 closes the hangar too, and for 3 both blocks below run, the hangar
    // first because its button opens the pop-up.
    for (int state : {0, 2, 1, 3}) {
        SCOPED_TRACE(state);
        if (!s.shown(page::kHangar)) {
            Upgrade_Tween::myScript->Upgrade_In();
            ASSERT_TRUE(s.run(0.1f) && s.shown(page::kHangar));
        }
        if (!s.shown(page::kPopUp)) {
            ASSERT_TRUE(s.click("Canvas/UpgradePage/Btn_GetCoins") && s.run(0.6f));
        }
        rig->SetActive(false);  // whatever switched the rig off, closing the pop-up switches it on
        // State 0 goes through the close button, which shows that the button returns to the
        // hangar. The other states are passed to PopUp_Out directly.
        if (state == 0) {
            ASSERT_TRUE(s.click("Canvas/StorePopUp/Btn_Close"));
        } else {
            StorePopUP_Tween::myScript->PopUp_Out(state);
        }
        ASSERT_TRUE(s.run(0.3f));
        EXPECT_FALSE(s.shown(page::kPopUp));
        EXPECT_TRUE(rig->activeSelf());
        if (state % 2 == 0) {
            EXPECT_TRUE(s.shown(page::kHangar));
            EXPECT_EQ(menuState(), State::Flights);
            EXPECT_TRUE(Menu_Tween::myScript->UpgradeCam->enabled());
        } else {
            EXPECT_FALSE(s.shown(page::kHangar));
            EXPECT_FALSE(Menu_Tween::myScript->UpgradeCam->enabled());
        }
    }
}

TEST(StoreScreens, PacksSellTheirAeroplanesForCoinsAtTheDiscountCountingOnlyTheOnesNotOwned) {
    // One coin short of the first pack's 1200, and with p3 already owned, so that both the refusal
    // and the reduced price of the second pack can be checked.
    GameplaySession s(menuPlayer("packs-buy", {{MyGamePrefs::Total_Coins, 1199}}, {{"p3", "true"}}));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(kMainPageReady));
    ASSERT_TRUE(s.click("Canvas/MainPage/Btn_Packs") && s.run(0.8f));
    // STARTER: Falcon 500 + Heron 1000, less 20 %. SPORT: Kestrel is owned, so Merlin's 8000 less 20 %.
    EXPECT_EQ(s.text("Canvas/PacksPage/Pack1/Btn_Buy/Label"), "1200");
    EXPECT_EQ(s.text("Canvas/PacksPage/Pack2/Btn_Buy/Label"), "6400");
    // 30800 is 38500 less 20 %.
    EXPECT_EQ(s.text("Canvas/PacksPage/Pack5/Btn_Buy/Label"), "30800");

    ASSERT_TRUE(s.click("Canvas/PacksPage/Pack1/Btn_Buy") && s.run(0.1f));
    EXPECT_TRUE(s.shown("Canvas/PacksPage/NotEnoughCoins"));
    // A refused purchase changes nothing: the coins stay, and neither aeroplane of the pack is
    // handed over.
    EXPECT_EQ(s.prefInt(MyGamePrefs::Total_Coins), 1199);
    EXPECT_EQ(PlayerPrefs::GetString("p1"), "false");
    EXPECT_EQ(PlayerPrefs::GetString("p2"), "false");

    // Written straight to the preferences while the page is open, so the purchase has to read the
    // balance at the tap. Exactly the price is enough and leaves 0.
    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins, 1200);
    ASSERT_TRUE(s.click("Canvas/PacksPage/Pack1/Btn_Buy") && s.run(0.1f));
    EXPECT_EQ(s.prefInt(MyGamePrefs::Total_Coins), 0);
    EXPECT_EQ(PlayerPrefs::GetString("p1"), "true");
    EXPECT_EQ(PlayerPrefs::GetString("p2"), "true");
    EXPECT_FALSE(s.shown("Canvas/PacksPage/Pack1/Btn_Buy"));
    EXPECT_TRUE(s.shown("Canvas/PacksPage/Pack1/Owned"));
    EXPECT_EQ(s.text("Canvas/PacksPage/Wallet/Amount"), "0");
    // The hangar knows at once: slots 2 and 3 fly.
    EXPECT_TRUE(s.find("Canvas/UpgradePage/Details/Slot2/Btn_Fly")->activeSelf());
    // activeSelf is asked because the hangar page is closed at this point: shown() would be false
    // for its buttons whatever their own switch says. The slot number is one above the key's, so
    // p2 belongs to slot 3.
    EXPECT_TRUE(s.find("Canvas/UpgradePage/Details/Slot3/Btn_Fly")->activeSelf());
    EXPECT_FALSE(s.find("Canvas/UpgradePage/Details/Slot3/Btn_Buy")->activeSelf());
}

TEST(DailyBonusPanel, OpensThreeSecondsInPaysOnceClosesAndHandsThePageRecordBack) {
    GameplaySession s(menuPlayer("bonus-panel", {{MyGamePrefs::Total_Coins, 5}}, {}, true));
    ASSERT_TRUE(s.ok()) << s.error();
    // 2.9 s and then 3.4 s lie on either side of the opening at three seconds.
    ASSERT_TRUE(s.run(2.9f));
    EXPECT_FALSE(s.shown(page::kBonus));
    ASSERT_TRUE(s.run(0.5f));
    ASSERT_TRUE(s.shown(page::kBonus));
    EXPECT_EQ(menuState(), State::DailyBonus);
    EXPECT_EQ(s.text("Canvas/DailyBonus/Text_TodayCash"), "200 Coins");
    ASSERT_TRUE(s.run(0.6f));
    EXPECT_FLOAT_EQ(s.find("Canvas/DailyBonus/Days/Day4")->transform()->localPosition().x, 0);

    ASSERT_TRUE(s.click(kCollect));
    ASSERT_TRUE(s.run(0.1f));
    // The result of this tap is left unchecked on purpose, since it does not matter whether the
    // button still takes it. What counts is the balance below, 5 + 200 = 205 and not 405.
    s.click(kCollect);  // the panel is still sliding away: a second press pays nothing
    EXPECT_EQ(s.prefInt(MyGamePrefs::Total_Coins), 205);
    EXPECT_EQ(PlayerPrefs::GetString(MyGamePrefs::BonusTaken), "true");
    // The record is back at Menu 0.1 s after the tap, while the panel needs about another second
    // to leave the screen.
    EXPECT_EQ(menuState(), State::Menu);
    ASSERT_TRUE(s.run(1.1f));
    EXPECT_FALSE(s.shown(page::kBonus));
    EXPECT_EQ(s.text("Canvas/MainPage/Wallet/Amount"), "205");
}

// The panel is shown three times for the same day: at the menu's start, through the main page's
// button and after a reload. The first two are closed by the back key, and only the last is
// collected.
TEST(DailyBonusPanel, ClosingWithoutCollectingKeepsTheDayOnOffer) {
    GameplaySession s(menuPlayer("bonus-close", {}, {}, true));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(3.5f) && s.shown(page::kBonus));
    s.key(KeyCode::Escape);
    ASSERT_TRUE(s.run(1.2f));
    EXPECT_FALSE(s.shown(page::kBonus));
    EXPECT_EQ(s.prefInt(MyGamePrefs::Total_Coins), 0);
    EXPECT_EQ(PlayerPrefs::GetString(MyGamePrefs::BonusTaken), "false");
    // The main page's DAILY BONUS brings the panel back, and goes once the coins are collected.
    const char* again = "Canvas/MainPage/Btn_Bonus";
    ASSERT_TRUE(s.shown(again));
    ASSERT_TRUE(s.click(again) && s.run(0.7f));
    ASSERT_TRUE(s.shown(page::kBonus));
    EXPECT_FALSE(s.shown(again));
    EXPECT_FLOAT_EQ(s.find("Canvas/DailyBonus/Days/Day1")->transform()->localPosition().x, -410);
    s.key(KeyCode::Escape);
    ASSERT_TRUE(s.run(1.2f));
    ASSERT_TRUE(s.shown(again));
    // The next menu start (a return from a flight) offers the same day.
    SceneManager::get().LoadScene("Menu");
    // Long enough for the reloaded menu to open the bonus by itself at three seconds. The button
    // that brings it back is hidden while the panel is up.
    ASSERT_TRUE(s.run(3.5f));
    EXPECT_TRUE(s.shown(page::kBonus));
    EXPECT_FALSE(s.shown(again));
    EXPECT_EQ(s.text("Canvas/DailyBonus/Text_TodayCash"), "200 Coins");
    ASSERT_TRUE(s.click(kCollect) && s.run(1.2f));
    // A single payment of 200, however often the day was offered.
    EXPECT_EQ(s.prefInt(MyGamePrefs::Total_Coins), 200);
    EXPECT_FALSE(s.shown(again));
}

TEST(DailyBonusPanel, AGameLeftRunningPastADayOffersTheNextDayOnceNotAtEveryReturnToTheMenu) {
    std::int64_t day0 = 0;
    std::string error;
    ASSERT_TRUE(WallClock::parseIso("2026-12-25T09:00:00Z", day0, error)) << error;
    // Declared outside the session's block, so the real clock returns after the session has
    // closed, and also when an ASSERT leaves the test early. Without it the tests that follow in
    // this process would run on the date set here.
    struct SystemClockAfter {
        ~SystemClockAfter() { WallClock::useSystemClock(); }
    } restore;
    // Set before the session starts, so that the menu's first look at the date already sees this
    // day.
    WallClock::startAt(day0);
    {
        GameplaySession s(menuPlayer("bonus-long-run", {}, {}, true));
        ASSERT_TRUE(s.ok()) << s.error();
        ASSERT_TRUE(s.run(3.5f) && s.click(kCollect) && s.run(1.2f));
        EXPECT_EQ(s.prefInt(MyGamePrefs::PreviousBonus), 1);
        // A day and an hour later, still the same run of the game: back from a flight.
        WallClock::startAt(day0 + 25 * 3600 * WallClock::kTicksPerSecond);
        // Only the scene is loaded again; the session and its stored values go on. The new day
        // must therefore be noticed when the menu starts, not just when the game is launched.
        SceneManager::get().LoadScene("Menu");
        ASSERT_TRUE(s.run(3.5f));
        ASSERT_TRUE(s.shown(page::kBonus));
        EXPECT_EQ(s.prefInt(MyGamePrefs::PreviousBonus), 2);
        ASSERT_TRUE(s.click(kCollect) && s.run(1.2f));
        // Two more returns that day: nothing more.
        for (int visit = 0; visit < 2; ++visit) {
            // The clock still stands on the second day, whose bonus is taken, so the panel stays
            // away and the day count remains at 2.
            SceneManager::get().LoadScene("Menu");
            ASSERT_TRUE(s.run(3.5f));
            EXPECT_FALSE(s.shown(page::kBonus)) << visit;
        }
        EXPECT_EQ(s.prefInt(MyGamePrefs::PreviousBonus), 2);
        // 200 for the first day and 300 for the second. A further payment at one of the returns
        // would raise it.
        EXPECT_EQ(s.prefInt(MyGamePrefs::Total_Coins), 500);
    }
}

}  // namespace
}  // namespace sky::e2e
