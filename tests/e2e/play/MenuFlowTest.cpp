// The game from launch to flight and back, in process: the real start, menu,
// loading and gameplay scenes, driven as a player drives them (taps on what
// is shown, keys), and checked by what the player sees and what is stored.
#include <gtest/gtest.h>

#include <set>

#include "GameplaySession.h"
#include "Scenario.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/LoadingManager.h"
#include "core/MyGamePrefs.h"
#include "core/PauseManager.h"
#include "core/SelectCountryManager.h"
#include "core/StartCountryManger.h"
#include "economy/Upgrade_Tween.h"
#include "engine/audio/AudioListener.h"
#include "engine/input/InputFeed.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFocus.h"

namespace sky::e2e {
namespace {

namespace menu {
constexpr const char* kMainPage = "Canvas/MainPage";
constexpr const char* kPlay = "Canvas/MainPage/Btn_Fly";
constexpr const char* kOptions = "Canvas/MainPage/Btn_Opt";
constexpr const char* kHangar = "Canvas/UpgradePage";
constexpr const char* kNext = "Canvas/UpgradePage/Btn_NextA";
constexpr const char* kBack = "Canvas/UpgradePage/Btn_BackA";
constexpr const char* kCountryPage = "Canvas/CountryPage";
constexpr const char* kLevelPage = "Canvas/LevelPage";
constexpr const char* kTrainingPop = "Canvas/TrainingPop1";
constexpr const char* kTrainingContinue = "Canvas/TrainingPop1/Panel/Btn_Continue";
constexpr const char* kExitPage = "Canvas/ExitPage";
constexpr const char* kOptionsPage = "Canvas/OptionsPage";
constexpr const char* kSound = "Canvas/OptionsPage/Panel/Btn_Sound";
// Slots count from 1, country cards from 0: slot(1) is the first aeroplane, country(0) the first
// country.
inline std::string slot(int n) {
    return "Canvas/UpgradePage/Details/Slot" + std::to_string(n);
}
// The button inside a card is named by the bare index, so country(1) is
// "Canvas/CountryPage/Card1/1".
inline std::string country(int i) {
    return "Canvas/CountryPage/Card" + std::to_string(i) + "/" + std::to_string(i);
}
// Levels count from 1, so level(2) is "Canvas/LevelPage/Level2/Btn".
inline std::string level(int n) {
    return "Canvas/LevelPage/Level" + std::to_string(n) + "/Btn";
}
inline std::string levelLabel(int n) {
    return level(n) + "/Label";
}
}  // namespace menu

// A player past the training flight, in the menu with the main page up
// (today's daily bonus already collected, so no bonus panel opens over it).
GameplaySession::Options inMenu(std::string name, std::map<std::string, int> ints = {},
                                std::map<std::string, std::string> strings = {}) {
    GameplaySession::Options o;
    o.name = std::move(name);
    o.firstScene = "Menu";
    o.seedSelection = false;
    o.ints = std::move(ints);
    // emplace leaves a key that is already present alone. The caller's values therefore have to be
    // moved in first, and a test that passes one of these keys itself overrides the default given
    // here.
    o.ints.emplace(MyGamePrefs::Training, 5);
    o.ints.emplace(MyGamePrefs::Unlocked_Levels, 1);  // level counts already set up
    o.ints.emplace(MyGamePrefs::PreviousBonus, 1);
    o.strings = std::move(strings);
    o.strings.emplace(MyGamePrefs::BonusTaken, "true");
    return o;
}

// Looks at the screen after the late updates of every frame (what is drawn).
struct AfterLateUpdate : EngineSystem {
    // Has to be set before the engine runs a frame with this system, because calling an empty
    // std::function throws.
    std::function<void()> fn;
    const char* name() const override { return "test probe"; }
    void afterLateUpdate() override { fn(); }
};

// The main page's controls are in place 6.55 s after the first entry (4.8 s,
// then a 1.25 s delay and a 0.5 s slide).
constexpr float kMainPageReady = 7.0f;

// From the main page to the country page: PLAY, then FLY on slot 1.
bool toCountryPage(GameplaySession& s) {
    // The && chain stops at the first step that fails, so a false result leaves the session on the
    // page where it got stuck. It needs a session whose training is over, since PLAY otherwise
    // leads elsewhere. About 7.4 s pass in all: 7.0 for the main page, then 0.2 after each tap.
    return s.run(kMainPageReady) && s.click(menu::kPlay) && s.run(0.2f) && s.shown(menu::kHangar) &&
           s.click(menu::slot(1) + "/Btn_Fly") && s.run(0.2f) && s.shown(menu::kCountryPage);
}

// Starts with bare options instead of inMenu, so no preference is seeded and the values checked
// further down are the ones the game wrote itself.
TEST(MenuFlow, FirstLaunchOffersTheWelcomeGiftOpensTheMenuWritesTheDefaultsAndSendsATraineeToTraining) {
    GameplaySession::Options o;
    o.name = "menu-first-launch";
    o.firstScene = "Start";
    o.seedSelection = false;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    // The gift waits for the player: no menu until it is claimed.
    constexpr const char* kGift = "AdManager/Canvas/WelcomeGift";
    ASSERT_TRUE(s.run(0.5f));
    ASSERT_TRUE(s.shown(kGift));
    EXPECT_EQ(s.lines("------Give welcome gift"), 1);
    EXPECT_EQ(s.lines("----------- welcomegift open"), 1);
    // Longer than the 8 s the menu takes to open after the claim, so still being in Start shows
    // that the gift holds the game back and not merely a slow timer.
    ASSERT_TRUE(s.run(12));
    EXPECT_EQ(s.scene(), "Start");
    ASSERT_TRUE(s.click(std::string(kGift) + "/PopUp/ClaimBtn"));
    EXPECT_FALSE(s.shown(kGift));
    EXPECT_TRUE(s.shown("AdManager/Canvas/Loading"));
    EXPECT_EQ(s.lines("------OpenMenuScene"), 1);
    // With no cross-promotion picture the menu opens 8 s later.
    ASSERT_TRUE(s.run(7.8f));
    EXPECT_EQ(s.scene(), "Start");
    // Together with the 7.8 s above this brackets the delay: the menu must not be there at 7.8 s
    // and must be there by 8.3 s.
    ASSERT_TRUE(s.runUntilScene("Menu", 0.5f)) << s.logTail();
    EXPECT_EQ(s.lines("-------- CallToOpenMenuScene IsFromXml=False"), 1);
    ASSERT_TRUE(s.run(0.5f));
    EXPECT_FALSE(s.shown("AdManager/Canvas/Loading"));
    EXPECT_TRUE(s.shown(menu::kMainPage));
    EXPECT_FALSE(s.shown(menu::kHangar));
    // The first entry since launch brings the title in after 4.8 s.
    auto titleX = [&] { return s.find("Canvas/MainPage/Ttl_Flight")->transform()->localPosition().x; };
    // With the 0.5 s already spent in the menu this is about 4.5 s, just short of the 4.8 s, so
    // the title must still be parked off to the left.
    ASSERT_TRUE(s.run(4.0f));
    EXPECT_FLOAT_EQ(titleX(), -1500);
    // About 5.5 s into the menu: the title has to be at its final place by now.
    ASSERT_TRUE(s.run(1.0f));
    EXPECT_FLOAT_EQ(titleX(), 29);
    // The intro: by 8 s the aeroplane is on its way and the camera rides its path, looking at it.
    ASSERT_TRUE(s.run(3.0f));
    EXPECT_GT(s.find("Envi3D/IntroPlane")->transform()->position().z, 100.0f);
    EXPECT_NE(s.find("CamPath/CamHolder"), nullptr);

    // The keys are spelled out as they are stored instead of going through MyGamePrefs, so a
    // change to a key string there fails here rather than silently losing a player's progress.
    const std::map<std::string, int> ints = {{"Unlocked_LevelsA", 1},
                                             {"w1", 1},
                                             {"w6", 1},
                                             {"Selected_LevelB", 1},
                                             {"Selected_ThemeA", 1},
                                             {"Selected_FlightC", 1},
                                             {"Total_CoinsA", 500},  // the welcome gift
                                             {"Training", 1},
                                             {"Germany", 1},
                                             {"France", 0},
                                             {"Uk", 0},
                                             {"videosWatched", 5}};
    // A missing key reads as -99. Without that, an expected 0 such as France's could not be told
    // from a key that was never written.
    for (const auto& [key, value] : ints) EXPECT_EQ(s.prefInt(key, -99), value) << key;
    // w1 and w6 are in the table above; w7 must be absent, so the level counts stop at w6.
    EXPECT_FALSE(s.hasPref("w7"));
    EXPECT_EQ(PlayerPrefs::GetString("Sounds"), "true");
    // Fourteen keys serve fifteen aeroplanes: p1 belongs to slot 2 and p2 to slot 3, so the first
    // slot has no key here. The text "false" must be stored, which an absent key would not
    // satisfy.
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(PlayerPrefs::GetString("p" + std::to_string(k)), "false") << k;

    // Still in training: PLAY goes straight to the training flight of country 0 level 1.
    ASSERT_TRUE(s.run(kMainPageReady));
    ASSERT_TRUE(s.click(menu::kPlay));
    ASSERT_TRUE(s.runUntilScene("Loading", 0.5f));
    ASSERT_TRUE(s.runUntilScene("GameplayEurope", 5)) << s.logTail();
    ASSERT_NE(LevelManager::myScript, nullptr);
    EXPECT_EQ(LevelManager::myScript->Selected_Level, 1);
    EXPECT_EQ(SelectCountryManager::CountryIndex, 0);
    // Entering the training flight does not count as having finished it.
    EXPECT_EQ(s.prefInt("Training"), 1);
}

// Follows one choice all the way through: the aeroplane, country and level tapped in the menu must
// be stored, survive the loading scene and be what the gameplay scene flies.
TEST(MenuFlow, ATrainedPlayerChoosesAeroplaneCountryAndLevelAndFliesThem) {
    // Aeroplane 3 (key p2) is owned, France is open with two levels.
    GameplaySession s(inMenu("menu-choose", {{"France", 1}, {"w2", 2}}, {{"p2", "true"}}));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(kMainPageReady));
    ASSERT_TRUE(s.click(menu::kPlay));
    ASSERT_TRUE(s.run(0.2f));
    ASSERT_TRUE(s.shown(menu::kHangar));
    EXPECT_FALSE(s.shown(menu::kMainPage));
    // Two steps take the hangar from slot 1 to slot 3. Its FLY button can be tapped because p2 is
    // stored as "true".
    ASSERT_TRUE(s.click(menu::kNext) && s.run(0.6f) && s.click(menu::kNext) && s.run(0.6f));
    ASSERT_TRUE(s.click(menu::slot(3) + "/Btn_Fly"));
    ASSERT_TRUE(s.run(0.2f));
    // The selection is stored as the slot number, 3, and not as the number in the ownership key
    // p2.
    EXPECT_EQ(s.prefInt("Selected_FlightC"), 3);
    ASSERT_TRUE(s.shown(menu::kCountryPage));
    EXPECT_FALSE(s.shown(menu::kHangar));
    EXPECT_EQ(s.text(menu::country(1) + "/Label"), "Select");

    ASSERT_TRUE(s.click(menu::country(1)));
    ASSERT_TRUE(s.runUntil([&] { return s.shown(menu::kLevelPage); }, 1.5f));
    EXPECT_EQ(StartCountryManger::StoredIndex, 1);
    EXPECT_EQ(s.text("Canvas/LevelPage/Country"), "France");
    // w2 holds the level count of country 1. It is 2 here, so level 2 is the last open one and
    // level 3 the first locked one.
    EXPECT_EQ(s.text(menu::levelLabel(2)), "Level 2");
    EXPECT_EQ(s.text(menu::levelLabel(3)), "Locked");
    EXPECT_EQ(s.text("Canvas/LevelPage/Level1/Destination"), "Calais");

    ASSERT_TRUE(s.click(menu::level(2)));
    ASSERT_TRUE(s.runUntilScene("Loading", 0.5f));
    // The loading time is measured from here, once the Loading scene has been entered.
    const float enteredLoading = s.seconds();
    // The frame that lets the new scene in (its last) shows at least 89 %:
    // read what is drawn, after the late updates of each loading frame.
    std::string captionAtSwitch;
    float loadingFor = 0;
    auto probe = std::make_unique<AfterLateUpdate>();
    probe->fn = [&] {
        // Once the scene has changed the probe must stop writing. Both variables then keep what
        // the last Loading frame showed, which is the frame the checks below are about.
        if (s.scene() != "Loading") return;
        captionAtSwitch = s.text("Canvas/Percent");
        loadingFor = s.seconds() - enteredLoading;
    };
    // Added before the session runs on, so that the loading frames that follow are all seen by the
    // probe.
    s.engine().addSystem(std::move(probe));
    ASSERT_TRUE(s.runUntilScene("GameplayEurope", 5));
    // Guards the two reads below: std::stoi throws on an empty string, and back() on one is
    // undefined.
    ASSERT_GE(captionAtSwitch.size(), 2u);
    // std::stoi stops at the first character that is not a digit, so "89%" reads as 89.
    EXPECT_GE(std::stoi(captionAtSwitch), 89) << captionAtSwitch;
    EXPECT_EQ(captionAtSwitch.back(), '%');
    // The bar may not finish early: the scene has to stay up for at least the loading manager's
    // own waiting time.
    EXPECT_GE(loadingFor, LoadingManager::kWaitSeconds);
    ASSERT_TRUE(s.run(0.1f));

    EXPECT_EQ(s.prefInt("Selected_LevelB"), 2);
    EXPECT_EQ(s.prefInt("Selected_ThemeA"), 1);
    // The static index has to outlive the menu scene, as the gameplay scene is opened with it.
    EXPECT_EQ(SelectCountryManager::CountryIndex, 1);
    ASSERT_NE(LevelManager::myScript, nullptr);
    EXPECT_EQ(LevelManager::myScript->Selected_Flight, 3);
    ASSERT_NE(LevelManager::MyPlayer, nullptr);
    // It flies in the hangar's paint for aeroplane 3 (Heron: blue and white).
    Transform* model = LevelManager::MyPlayer->transform()->Find("Visual/Model");
    ASSERT_NE(model, nullptr);
    const auto* paint = model->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(paint, nullptr);
    // Ends the test before colors[0] is read from an empty list.
    ASSERT_FALSE(paint->colors.empty());
    EXPECT_EQ(paint->colors[0], Color(0.2f, 0.45f, 0.85f, 1));
    EXPECT_EQ(s.text("Canvas/TaskPanel/Task"),
              "Fly the mail through the rings to the lighthouse beyond Airport 2.");
}

// Training at 3 is the state between the training flight and the open game. PLAY leads to the
// hangar with a pop-up over it, and only the pop-up's CONTINUE moves the value on to 5.
TEST(MenuFlow, AfterTheTrainingFlightThePopUpLeavesThePlayerInTheHangarToChoose) {
    GameplaySession s(inMenu("menu-post-training", {{"Training", 3}}, {{"p1", "true"}}));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(kMainPageReady) && s.click(menu::kPlay) && s.run(0.2f));
    EXPECT_TRUE(s.shown(menu::kHangar));
    ASSERT_TRUE(s.shown(menu::kTrainingPop));
    EXPECT_TRUE(s.shown("Canvas/TrainingPop0"));
    ASSERT_TRUE(s.click(menu::kTrainingContinue));
    ASSERT_TRUE(s.run(0.2f));
    // 5 is also the value inMenu seeds for a player who is past training.
    EXPECT_EQ(s.prefInt("Training"), 5);
    EXPECT_EQ(StartCountryManger::StoredIndex, 0);
    EXPECT_FALSE(s.shown(menu::kTrainingPop));
    EXPECT_FALSE(s.shown("Canvas/TrainingPop0"));
    // CONTINUE closes both pop-ups but does not move on by itself: the hangar stays so that an
    // aeroplane can be picked first.
    EXPECT_TRUE(s.shown(menu::kHangar));
    EXPECT_FALSE(s.shown(menu::kCountryPage));
    // The aeroplane chosen there flies; FLY leads to the countries now that training is over.
    ASSERT_TRUE(s.click(menu::kNext) && s.run(0.6f));
    // Slot 2 can be flown because p1 was seeded as "true".
    ASSERT_TRUE(s.click(menu::slot(2) + "/Btn_Fly") && s.run(0.2f));
    EXPECT_EQ(s.prefInt("Selected_FlightC"), 2);
    EXPECT_FALSE(s.shown(menu::kHangar));
    EXPECT_TRUE(s.shown(menu::kCountryPage));
}

// Three locks are tried in turn: a locked country, a locked level in an open country, and an open
// country that has no level count at all.
TEST(MenuFlow, LockedLevelsAndCountriesCannotBeStartedAndCountryNineReadsNoKeyPastTheList) {
    GameplaySession s(inMenu("menu-locks", {{"w1", 3}, {"Sweden", 1}}));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(toCountryPage(s)) << s.logTail();
    EXPECT_EQ(s.text(menu::country(2) + "/Label"), "Locked");
    ASSERT_TRUE(s.click(menu::country(2)));  // locked: nothing opens
    // Longer than the 1.0 s after which an open country shows its level page below, so a page that
    // was merely late would be caught.
    ASSERT_TRUE(s.run(1.2f));
    EXPECT_TRUE(s.shown(menu::kCountryPage));
    EXPECT_FALSE(s.shown(menu::kLevelPage));

    ASSERT_TRUE(s.click(menu::country(0)));
    ASSERT_TRUE(s.run(1.0f));
    ASSERT_TRUE(s.shown(menu::kLevelPage));
    // The rows sit at the edges of w1 = 3: the first level, the last open one, the first locked
    // one and the last on the page.
    const struct {
        int level;
        const char* label;
    } buttons[] = {{1, "Level 1"}, {3, "Level 3"}, {4, "Locked"}, {10, "Locked"}};
    for (const auto& b : buttons) EXPECT_EQ(s.text(menu::levelLabel(b.level)), b.label) << b.level;
    EXPECT_TRUE(s.shown(std::string("Canvas/LevelPage/Level4/Btn/LockIcon")));
    EXPECT_FALSE(s.shown(std::string("Canvas/LevelPage/Level3/Btn/LockIcon")));
    ASSERT_TRUE(s.click(menu::level(4)));
    ASSERT_TRUE(s.run(0.3f));
    // The log line shows that the tap reached the button and was refused, as opposed to missing
    // it.
    EXPECT_TRUE(s.logged("Inlock"));
    EXPECT_EQ(s.scene(), "Menu");
    EXPECT_TRUE(s.shown(menu::kLevelPage));

    // Back to the countries; the tenth has a flag but no level count.
    ASSERT_TRUE(s.click("Canvas/LevelPage/Btn_Back") && s.run(0.1f));
    ASSERT_TRUE(s.click(menu::country(9)));
    ASSERT_TRUE(s.run(1.0f));
    ASSERT_TRUE(s.shown(menu::kLevelPage));
    // Sweden is open, yet without a level count even its first level stays locked.
    EXPECT_EQ(s.text(menu::levelLabel(1)), "Locked");
    // The page is still filled in for this country, although none of its levels can be started.
    EXPECT_EQ(s.text("Canvas/LevelPage/Level1/Destination"), "Malmo");
    ASSERT_TRUE(s.click(menu::level(1)) && s.run(0.3f));
    EXPECT_EQ(s.scene(), "Menu");
}

// What a country card looks like: its caption, and whether the lock icon and
// the dimming overlay over the card are drawn.
struct CardLook {
    std::string label;
    bool lockIcon = false;
    bool dimmed = false;
};

// Reads the three signs of a card's state. The caption and the lock icon hang under the button,
// the overlay directly under the card, hence the two path prefixes. An icon or overlay counts as
// drawn only if its object exists, its Image is enabled and its parents are active; a missing
// object reads as not drawn, the same as a hidden one.
CardLook cardLook(GameplaySession& s, int i) {
    auto drawn = [&](const std::string& path) {
        GameObject* o = s.find(path);
        Image* img = o ? o->GetComponent<Image>() : nullptr;
        return img && img->enabled() && o->activeInHierarchy();
    };
    const std::string card = "Canvas/CountryPage/Card" + std::to_string(i);
    return {s.text(menu::country(i) + "/Label"), drawn(menu::country(i) + "/LockIcon"),
            drawn(card + "/LockOverlay")};
}

TEST(MenuFlow, EveryOpenCountryLooksOpenOnTheCountryPageAndLockedOnesStayDim) {
    // Open countries on both rows of cards, the first and the last among them.
    GameplaySession s(
        inMenu("menu-country-looks",
               {{"France", 0}, {"Spain", 1}, {"Switzerland", 1}, {"Greece", 0}, {"Sweden", 1}}));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(toCountryPage(s)) << s.logTail();
    // Cards 0 and 8 are not in the seeded preferences: the first must look open without them, the
    // other locked. Card 1 is seeded with 0, which has to look the same as not being seeded.
    const struct {
        int country;
        bool open;
    } cards[] = {{0, true}, {1, false}, {4, true}, {5, true}, {6, false}, {8, false}, {9, true}};
    for (const auto& c : cards) {
        const CardLook look = cardLook(s, c.country);
        // The three signs are checked one by one, so a card with the right caption that is still
        // dimmed or still has its lock fails.
        EXPECT_EQ(look.label, c.open ? "Select" : "Locked") << c.country;
        EXPECT_EQ(look.lockIcon, !c.open) << c.country;
        EXPECT_EQ(look.dimmed, !c.open) << c.country;
    }

    // A country opened while the page is away looks open when it comes back.
    ASSERT_TRUE(s.click(menu::country(5)));
    ASSERT_TRUE(s.runUntil([&] { return s.shown(menu::kLevelPage); }, 1.5f));
    // Written straight to the store while the level page is up. The country page therefore has to
    // read the store again when it returns; what it read on opening would still show card 6 as
    // locked.
    PlayerPrefs::SetInt("Greece", 1);
    ASSERT_TRUE(s.click("Canvas/LevelPage/Btn_Back") && s.run(0.1f));
    ASSERT_TRUE(s.shown(menu::kCountryPage));
    const CardLook greece = cardLook(s, 6);
    EXPECT_EQ(greece.label, "Select");
    EXPECT_FALSE(greece.lockIcon);
    EXPECT_FALSE(greece.dimmed);
    // Card 8 was not opened, so the refresh must leave it dim and not light up every card.
    EXPECT_TRUE(cardLook(s, 8).dimmed);
}

// The win is not flown here. The level manager's own steps are called directly, which leaves the
// stored progress and the way back through the menu as the things under test; the next test flies
// its win.
TEST(MenuFlow, WinningTheEighthLevelOpensTheNinthAndTheNextCountryAndNextLandsOnTheLevelPage) {
    GameplaySession s(inMenu("menu-win", {{"w1", 8}}));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(toCountryPage(s)) << s.logTail();
    // Read before the win, so that the 1 found for France afterwards is known to come from it.
    EXPECT_EQ(s.text(menu::country(1) + "/Label"), "Locked");
    ASSERT_TRUE(s.click(menu::country(0)) && s.run(1.0f));
    ASSERT_TRUE(s.click(menu::level(8)));
    ASSERT_TRUE(s.runUntilScene("GameplayEurope", 5)) << s.logTail();
    ASSERT_NE(LevelManager::myScript, nullptr);
    // The won flight's bookkeeping, then its victory page.
    LevelManager::myScript->CheckLevelComplete_Stuff();
    LevelManager::myScript->SetOrbitCamFalse();
    ASSERT_TRUE(s.run(0.1f));
    // Winning level 8 with 8 levels open raises the count by one to 9, and this win also opens
    // country 1.
    EXPECT_EQ(s.prefInt("w1"), 9);
    EXPECT_EQ(s.prefInt("France"), 1);
    ASSERT_TRUE(s.click("Canvas/Victory_Page/Panel/Btn_Next"));
    ASSERT_TRUE(s.runUntilScene("Loading", 0.5f));
    ASSERT_TRUE(s.runUntilScene("Menu", 5)) << s.logTail();
    ASSERT_TRUE(s.run(0.2f));
    // After a flight the menu opens on the hangar and skips the main page, so there is no 7 s wait
    // for its controls here.
    EXPECT_TRUE(s.shown(menu::kHangar));
    EXPECT_FALSE(s.shown(menu::kMainPage));
    // Straight on the level page after a win, with the ninth level open.
    ASSERT_TRUE(s.click(menu::slot(1) + "/Btn_Fly") && s.run(0.2f));
    // FLY normally leads to the country page, as in toCountryPage. After NEXT on a win it goes
    // straight to the levels of the country just flown.
    EXPECT_FALSE(s.shown(menu::kCountryPage));
    ASSERT_TRUE(s.shown(menu::kLevelPage));
    EXPECT_EQ(s.text(menu::levelLabel(9)), "Level 9");
    EXPECT_EQ(s.text(menu::levelLabel(10)), "Locked");
}

// The same way back as in the test before, but the win is earned in flight, so the stored count
// and the victory page come from the game's own completion of the level.
TEST(MenuFlow, AFlownWinFromTheMenuOpensTheNextLevelAndNextComesBackToTheLevelPage) {
    GameplaySession s(inMenu("menu-flown-win", {{"w1", 1}}));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(toCountryPage(s)) << s.logTail();
    ASSERT_TRUE(s.click(menu::country(0)) && s.run(1.0f));
    EXPECT_EQ(s.text(menu::levelLabel(2)), "Locked");
    ASSERT_TRUE(s.click(menu::level(1)));
    ASSERT_TRUE(s.runUntilScene("GameplayEurope", 5)) << s.logTail();
    ASSERT_TRUE(s.run(0.5f));
    ASSERT_TRUE(s.startFlight()) << s.logTail();
    s.pilot().takeOff(120);
    // The whole route is handed to the pilot at once, before the session runs on. It is flown
    // during the runUntil below, which allows 400 s for it.
    for (const RouteStop& stop : levelRoute(s, 1)) s.pilot().flyTo(stop.position);
    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kVictoryPanel); }, 400)) << s.logTail();
    EXPECT_TRUE(s.logged("Level Completed"));
    // From 1 to 2: one win opens one level.
    EXPECT_EQ(s.prefInt("w1"), 2);

    ASSERT_TRUE(s.click("Canvas/Victory_Page/Panel/Btn_Next"));
    ASSERT_TRUE(s.runUntilScene("Menu", 5)) << s.logTail();
    ASSERT_TRUE(s.run(0.2f) && s.shown(menu::kHangar));
    ASSERT_TRUE(s.click(menu::slot(1) + "/Btn_Fly") && s.run(0.2f));
    ASSERT_TRUE(s.shown(menu::kLevelPage));
    EXPECT_EQ(s.text(menu::levelLabel(2)), "Level 2");
    EXPECT_EQ(s.text(menu::levelLabel(3)), "Locked");
}

// The result pages are opened by direct calls, without flying, because only their buttons matter
// here. Each row gets a session of its own, so no row inherits the scene or the preferences of the
// one before.
TEST(MenuFlow, EveryResultPageActionReturnsThroughLoadingToTheHangar) {
    const struct {
        const char* page;
        const char* button;
    } cases[] = {
        {"defeat", "Canvas/Defeat_Page/Panel/Btn_Retry"},
        {"defeat", "Canvas/Defeat_Page/Panel/Btn_Home"},
        {"victory", "Canvas/Victory_Page/Panel/Btn_Home"},
        {"victory", "Canvas/Victory_Page/Panel/Btn_Next"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        GameplaySession::Options o = GameplaySession::flight("menu-result", 1);
        // Germany is set to 0 as a marker. The main page's defaults would store 1 for it, as the
        // first-launch test shows, so finding 0 at the end proves that the main page never opened.
        // The assignment replaces the whole map the options came with.
        o.ints = {{"Unlocked_LevelsA", 1}, {"Germany", 0}};
        GameplaySession s(o);
        ASSERT_TRUE(s.ok()) << s.error();
        ASSERT_TRUE(s.run(0.2f));
        // Compared as a std::string so that the characters are compared; == on two char pointers
        // would compare addresses.
        if (std::string(c.page) == "defeat")
            LevelManager::myScript->Defeat_In("Crashed");
        else
            LevelManager::myScript->SetOrbitCamFalse();
        ASSERT_TRUE(s.run(0.1f));
        ASSERT_TRUE(s.click(c.button));
        ASSERT_TRUE(s.runUntilScene("Loading", 0.5f));
        ASSERT_TRUE(s.runUntilScene("Menu", 5)) << s.logTail();
        ASSERT_TRUE(s.run(0.2f));
        EXPECT_TRUE(s.shown(menu::kHangar));
        EXPECT_FALSE(s.shown(menu::kMainPage));
        // The main page's defaults wait until the main page opens.
        EXPECT_EQ(s.prefInt("Germany"), 0);
    }
}

// Buying is tried on both sides of the price: with 999 coins it must be refused and change
// nothing, with exactly 1000 it must succeed and leave 0.
TEST(MenuFlow, TheHangarStepsThroughFifteenAeroplanesAndSellsThemForExactlyTheirPrice) {
    // Aeroplane 3 costs 1000.
    GameplaySession s(inMenu("menu-hangar", {{"Total_CoinsA", 999}}));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(kMainPageReady) && s.click(menu::kPlay) && s.run(0.2f));
    ASSERT_TRUE(s.shown(menu::kHangar));
    // The arrows show through their alpha whether there is a further aeroplane that way: 1.0 if
    // there is, 0.2 at an end of the row.
    auto alpha = [&](const char* path) { return s.find(path)->GetComponent<Image>()->color.a; };
    EXPECT_FLOAT_EQ(alpha(menu::kBack), 0.2f);
    EXPECT_FLOAT_EQ(alpha(menu::kNext), 1.0f);
    EXPECT_EQ(s.text("Canvas/UpgradePage/Wallet/Amount"), "999");

    // A set drops duplicates, so a size of 15 after the loop means that no two aeroplanes share a
    // name.
    std::set<std::string> names;
    for (int n = 1; n <= 15; ++n) {
        const std::string name = s.text(menu::slot(n) + "/Name");
        EXPECT_FALSE(name.empty()) << n;
        names.insert(name);
        EXPECT_NE(s.find("HangarHall/Slot" + std::to_string(n) + "/Model"), nullptr) << n;
    }
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(s.text(menu::slot(3) + "/Btn_Buy/Label"), "1000");

    ASSERT_TRUE(s.click(menu::kNext) && s.run(0.6f) && s.click(menu::kNext) && s.run(0.6f));
    EXPECT_EQ(Upgrade_Tween::myScript->PlaneCount, 3);
    ASSERT_TRUE(s.click(menu::slot(3) + "/Btn_Buy") && s.run(0.1f));
    EXPECT_TRUE(s.logged("Not enough Coins"));
    EXPECT_TRUE(s.shown("Canvas/UpgradePage/NotEnoughCoins"));
    // A refused purchase must leave everything as it was: the ownership key, the coins, and BUY in
    // place of FLY.
    EXPECT_EQ(PlayerPrefs::GetString("p2"), "false");
    EXPECT_EQ(s.prefInt("Total_CoinsA"), 999);
    EXPECT_TRUE(s.shown(menu::slot(3) + "/Btn_Buy"));
    EXPECT_FALSE(s.shown(menu::slot(3) + "/Btn_Fly"));

    // Changes only the stored amount. The tap that follows must go by the store, since the wallet
    // was last seen showing 999.
    PlayerPrefs::SetInt("Total_CoinsA", 1000);
    ASSERT_TRUE(s.click(menu::slot(3) + "/Btn_Buy") && s.run(0.1f));
    EXPECT_EQ(PlayerPrefs::GetString("p2"), "true");
    EXPECT_EQ(s.prefInt("Total_CoinsA"), 0);
    EXPECT_EQ(s.text("Canvas/UpgradePage/Wallet/Amount"), "0");
    EXPECT_FALSE(s.shown(menu::slot(3) + "/Btn_Buy"));
    EXPECT_TRUE(s.shown(menu::slot(3) + "/Btn_Fly"));

    // Twelve taps lead from slot 3 to slot 15; the other two push against the end, where the count
    // must stay at 15 and not run on to 17.
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(s.click(menu::kNext) && s.run(0.05f));
    EXPECT_EQ(Upgrade_Tween::myScript->PlaneCount, 15);
    EXPECT_FLOAT_EQ(alpha(menu::kNext), 0.2f);
    EXPECT_FLOAT_EQ(alpha(menu::kBack), 1.0f);
}

// The pause control and the resume button, or P (the gamepad's Start) both ways.
TEST(MenuFlow, PauseSilencesAtOnceAndFreezesOnlyAfterOneAndAHalfSeconds) {
    // The rows resume on either side of the 1.5 s delay. With the 0.05 s run after pausing, 1.0
    // gives about 1.05 s, before the freeze, and 2.0 about 2.05 s, after it. The volume after
    // resuming follows the stored switch: 0 for "false", 1 for "true" and also 1 when nothing is
    // stored.
    const struct {
        const char* sounds;  // stored switch, "" for none
        float resumeAfter;   // seconds
        bool frozeBefore;
        float volumeAfter;
        bool byKey;  // P to pause and P to resume, instead of the two buttons
    } cases[] = {{"", 1.0f, false, 1.0f, false},    {"false", 1.0f, false, 0.0f, false},
                 {"true", 2.0f, true, 1.0f, false}, {"", 1.0f, false, 1.0f, true},
                 {"false", 2.0f, true, 0.0f, true}, {"true", 2.0f, true, 1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Sounds=") + c.sounds + " resume after " + std::to_string(c.resumeAfter) +
                     (c.byKey ? " by P" : " by the buttons"));
        GameplaySession::Options o = GameplaySession::flight("menu-pause", 1);
        // For "" no entry is made, so the key is really missing and not stored as empty text.
        if (*c.sounds) o.strings = {{"Sounds", c.sounds}};
        GameplaySession s(o);
        ASSERT_TRUE(s.ok()) << s.error();
        ASSERT_TRUE(s.startFlight());
        if (c.byKey)
            s.key(KeyCode::P);
        else
            ASSERT_TRUE(s.click("Canvas/Btn_Pause"));
        ASSERT_TRUE(s.run(0.05f));
        EXPECT_TRUE(s.shown("Canvas/PausePage"));
        // The two halves of a pause are apart in time: the sound is already off in these first
        // moments while the game clock still runs at full speed.
        EXPECT_EQ(AudioListener::volume(), 0.0f);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        // Set by any frame in which time stands still and never cleared, so a freeze that came and
        // went would be noticed too.
        bool froze = false;
        s.runUntil(
            [&] {
                froze = froze || Time::timeScale() == 0;
                // Never true, so runUntil keeps going for the full time and serves as a run that
                // looks at every frame. Its result would be a plain timeout and is not checked.
                return false;
            },
            c.resumeAfter);
        EXPECT_EQ(froze, c.frozeBefore);
        if (c.byKey)
            s.key(KeyCode::P);
        else
            ASSERT_TRUE(s.click("Canvas/PausePage/Panel/Btn_Resume"));
        // Longer than the 1.5 s delay. If resuming after 1 s left the freeze pending, it would
        // strike within this wait and the time scale below would read 0.
        ASSERT_TRUE(s.run(2.0f));
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(s.shown("Canvas/PausePage"));
        EXPECT_EQ(AudioListener::volume(), c.volumeAfter);
    }
}

// Goes through the ways into the pause page one after another in a single session, so each must
// leave the game running properly for the next.
TEST(MenuFlow, PKeyFocusLossAndEscapePauseAndEveryWayOffThePausePageRestoresTime) {
    GameplaySession s(GameplaySession::flight("menu-pause-keys", 1));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight());

    s.key(KeyCode::P);
    // Past the 1.5 s delay, so time is frozen when Escape is tried.
    ASSERT_TRUE(s.run(2.0f));
    EXPECT_TRUE(s.shown("Canvas/PausePage"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    s.key(KeyCode::Escape);  // back on the pause page resumes
    ASSERT_TRUE(s.run(0.1f));
    EXPECT_FALSE(s.shown("Canvas/PausePage"));
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // Back and P in the same frame: the page closes once and stays closed.
    s.key(KeyCode::P);
    ASSERT_TRUE(s.run(0.5f));
    ASSERT_TRUE(s.shown("Canvas/PausePage"));
    // Both keys are fed with no run between them, so they arrive together. If each acted in turn,
    // Escape would close the page and P would open it again.
    s.key(KeyCode::Escape);
    s.key(KeyCode::P);
    // Long enough for a page that was opened again to have frozen time as well.
    ASSERT_TRUE(s.run(2.0f));
    EXPECT_FALSE(s.shown("Canvas/PausePage"));
    EXPECT_EQ(Time::timeScale(), 1.0f);

    InputFeed::setFocus(false);  // the player switched away
    ASSERT_TRUE(s.run(0.1f));
    EXPECT_TRUE(s.shown("Canvas/PausePage"));
    // Getting the focus back does not resume by itself: the page must still be up, or the tap on
    // RESUME below would fail.
    InputFeed::setFocus(true);
    ASSERT_TRUE(s.run(2.0f));
    ASSERT_TRUE(s.click("Canvas/PausePage/Panel/Btn_Resume") && s.run(0.1f));

    s.key(KeyCode::Escape);  // back in flight pauses
    ASSERT_TRUE(s.run(2.0f));
    ASSERT_TRUE(s.shown("Canvas/PausePage"));
    // Kept to compare with after RETRY, which opens the defeat page without a defeat having set a
    // message.
    const std::string before = s.text("Canvas/Defeat_Page/Panel/Message");
    ASSERT_TRUE(s.click("Canvas/PausePage/Panel/Btn_Retry") && s.run(0.1f));
    // RETRY leaves the pause page without resuming first, so it has to restore the time scale
    // itself.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(s.shown("Canvas/Defeat_Page"));
    EXPECT_EQ(s.text("Canvas/Defeat_Page/Panel/Message"), before);  // "Try Again" changes no message
}

TEST(MenuFlow, HomeFromThePausePageGoesToTheHangarWithTimeRunning) {
    GameplaySession s(GameplaySession::flight("menu-pause-home", 1));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight());
    ASSERT_TRUE(s.click("Canvas/Btn_Pause") && s.run(2.0f));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Makes sure of the premise for the volume check below: no sound switch is stored in this
    // session.
    ASSERT_FALSE(s.hasPref("Sounds"));
    ASSERT_TRUE(s.click("Canvas/PausePage/Panel/Btn_Home"));
    // Checked before the session is run on, so time must be back with the tap itself and not only
    // once the menu has loaded.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);  // home reads a missing switch as off
    ASSERT_TRUE(s.runUntilScene("Menu", 5)) << s.logTail();
    ASSERT_TRUE(s.run(0.2f));
    EXPECT_TRUE(s.shown(menu::kHangar));
}

// Escape means something different on each page: it closes the options, opens the exit page from
// the main page, and closes the exit page again.
TEST(MenuFlow, EscapeOpensTheExitPageWhoseYesQuitsAndOptionsSwitchTheSound) {
    GameplaySession s(inMenu("menu-exit"));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(kMainPageReady));

    ASSERT_TRUE(s.click(menu::kOptions) && s.run(0.1f));
    ASSERT_TRUE(s.shown(menu::kOptionsPage));
    EXPECT_EQ(s.text(menu::kSound + std::string("/Label")), "SOUND: ON");
    ASSERT_TRUE(s.click(menu::kSound) && s.run(0.1f));
    // One tap has to change three things together: the stored switch, the volume at once, and the
    // caption. The second tap must bring all three back.
    EXPECT_EQ(PlayerPrefs::GetString("Sounds"), "false");
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(s.text(menu::kSound + std::string("/Label")), "SOUND: OFF");
    ASSERT_TRUE(s.click(menu::kSound) && s.run(0.1f));
    EXPECT_EQ(PlayerPrefs::GetString("Sounds"), "true");
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    s.key(KeyCode::Escape);
    ASSERT_TRUE(s.run(0.1f));
    // This Escape is used up by the options page; the exit page needs another one.
    EXPECT_FALSE(s.shown(menu::kOptionsPage));

    s.key(KeyCode::Escape);
    ASSERT_TRUE(s.run(0.6f));
    ASSERT_TRUE(s.shown(menu::kExitPage));
    s.key(KeyCode::Escape);  // back on the exit page closes it
    ASSERT_TRUE(s.run(0.5f));
    EXPECT_FALSE(s.shown(menu::kExitPage));
    EXPECT_TRUE(s.shown(menu::kMainPage));

    s.key(KeyCode::Escape);
    ASSERT_TRUE(s.run(0.6f));
    ASSERT_TRUE(s.click("Canvas/ExitPage/Panel/Btn_Yes"));
    // Quitting is a request that the engine records, so the session is still there to be asked
    // about it and about the exit status.
    EXPECT_TRUE(s.engine().quitRequested());
    EXPECT_EQ(s.engine().exitStatus(), 0);
    EXPECT_TRUE(s.logged("Application quit"));
}

// Walks from the main page to the levels and back with keys alone. After each page change the
// focus must already be on a usable control, or the next Return would have nothing to press.
TEST(MenuFlow, ThePagesWorkWithoutAMouse) {
    // Two open levels in Germany, so the right arrow on the level page moves to a level that is
    // open.
    GameplaySession s(inMenu("menu-keys", {{"w1", 2}}));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(kMainPageReady));
    auto focused = [] {
        // With nothing focused this gives "none", so a lost focus fails as a readable mismatch
        // instead of a null access.
        return UiFocus::focused() ? UiFocus::focused()->gameObject()->path() : std::string("none");
    };
    EXPECT_EQ(focused(), menu::kPlay);
    s.key(KeyCode::DownArrow);
    ASSERT_TRUE(s.run(0.05f));
    const std::string below = focused();
    // Two buttons lie below PLAY and either may take the focus, so the test accepts both.
    EXPECT_TRUE(below == "Canvas/MainPage/Btn_Opt" || below == "Canvas/MainPage/Btn_Exit") << below;
    // Up lands on the row of PLAY, beside it (STORE right, PACKS left); sideways reaches PLAY.
    s.key(KeyCode::UpArrow);
    ASSERT_TRUE(s.run(0.05f));
    const std::string above = focused();
    ASSERT_TRUE(above == "Canvas/MainPage/Btn_Store" || above == "Canvas/MainPage/Btn_Packs") << above;
    // The way back to PLAY depends on which neighbour was reached: left from STORE, right from
    // PACKS.
    s.key(above == "Canvas/MainPage/Btn_Store" ? KeyCode::LeftArrow : KeyCode::RightArrow);
    ASSERT_TRUE(s.run(0.05f));
    EXPECT_EQ(focused(), menu::kPlay);

    s.key(KeyCode::Return);  // PLAY: the hangar, focus on its FLY
    ASSERT_TRUE(s.run(0.2f));
    ASSERT_TRUE(s.shown(menu::kHangar));
    EXPECT_EQ(focused(), menu::slot(1) + "/Btn_Fly");
    s.key(KeyCode::Return);  // FLY: the country page
    ASSERT_TRUE(s.run(0.2f));
    ASSERT_TRUE(s.shown(menu::kCountryPage));
    EXPECT_EQ(focused(), menu::country(0));
    s.key(KeyCode::Return);  // Germany: its level page
    ASSERT_TRUE(s.run(1.0f));
    ASSERT_TRUE(s.shown(menu::kLevelPage));
    EXPECT_EQ(focused(), menu::level(1));
    s.key(KeyCode::RightArrow);
    ASSERT_TRUE(s.run(0.05f));
    EXPECT_EQ(focused(), menu::level(2));
    // Each Escape goes back exactly one page, so two are needed from the levels to the hangar.
    s.key(KeyCode::Escape);  // back to the countries, back to the hangar
    ASSERT_TRUE(s.run(0.1f));
    ASSERT_TRUE(s.shown(menu::kCountryPage));
    s.key(KeyCode::Escape);
    ASSERT_TRUE(s.run(0.2f));
    ASSERT_TRUE(s.shown(menu::kHangar));
    EXPECT_FALSE(s.shown(menu::kCountryPage));
    // Once more to the level page: its BACK control, slid away when the pages closed, is back.
    auto backX = [&] { return s.find("Canvas/LevelPage/Btn_Back")->transform()->localPosition().x; };
    ASSERT_TRUE(s.run(0.5f));
    // Checked while the level page is closed: it proves that BACK really was moved away, without
    // which finding it at 0 later would mean little.
    EXPECT_FLOAT_EQ(backX(), -1500);
    s.key(KeyCode::Return);
    ASSERT_TRUE(s.run(0.2f));
    s.key(KeyCode::Return);
    // The position is compared exactly, so BACK must have finished its slide within this time, not
    // merely be on its way.
    ASSERT_TRUE(s.run(1.6f));
    ASSERT_TRUE(s.shown(menu::kLevelPage));
    EXPECT_FLOAT_EQ(backX(), 0);  // where the scene puts it
    s.key(KeyCode::Escape);
    ASSERT_TRUE(s.run(0.1f));
    s.key(KeyCode::Escape);
    ASSERT_TRUE(s.run(0.2f));
    ASSERT_TRUE(s.shown(menu::kHangar));
    s.key(KeyCode::Escape);  // and to the main page, whose title is back at once this time
    // Far short of the 4.8 s the title waited on the first entry, so finding it in place shows
    // that the intro is not played again.
    ASSERT_TRUE(s.run(0.6f));
    EXPECT_TRUE(s.shown(menu::kMainPage));
    EXPECT_FALSE(s.shown(menu::kHangar));
    EXPECT_FLOAT_EQ(s.find("Canvas/MainPage/Ttl_Flight")->transform()->localPosition().x, 29);
}

// Covers two ways a load can fail: a name with no builder registered by this test, and a builder
// that reports an error and returns false. Both must end on the main page with a single error
// logged and the game still running.
TEST(MenuFlow, ASceneThatCannotLoadEndsOnTheMenuWithOneError) {
    const struct { const char* target; } cases[] = {{"NoSuchScene"}, {"BrokenScene"}};
    // Registered once, ahead of the loop and its sessions, so the name is known by the time
    // Loading asks for it.
    SceneManager::get().registerBuilder("BrokenScene", [](Scene&, std::string& error) {
        error = "BrokenScene: a field that cannot be read";
        return false;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        GameplaySession::Options o = inMenu("menu-broken");
        // Replaces the "Menu" set by inMenu, so the session starts in the loading scene, while the
        // seeded preferences stay those of a trained player.
        o.firstScene = "Loading";
        LoadingManager::SceneName = c.target;
        GameplaySession s(o);
        LoadingManager::SceneName = c.target;  // the session clears it for a fresh launch
        ASSERT_TRUE(s.ok()) << s.error();
        ASSERT_TRUE(s.runUntilScene("Menu", 5)) << s.logTail();
        EXPECT_FALSE(s.engine().quitRequested());
        // Exactly one line: the failed load must not be tried and reported again on every frame
        // until the menu opens.
        EXPECT_EQ(s.count("cannot load"), 1) << s.logTail();
        ASSERT_TRUE(s.run(0.5f));
        EXPECT_TRUE(s.shown(menu::kMainPage));
    }
}

}  // namespace
}  // namespace sky::e2e
