/*
 * Pins down what the menu's start-up writes into the player preferences and what the seeding
 * component adds to them. The first fixture clears the store around a test and replays the
 * start-up calls in order, RunMenuStart before InitMainPageEntry, after which the tests read the
 * keys back. The second fixture extends it: it loads a one-object scene holding a SetPrefs
 * component and runs a frame, so the writes come from the component's own life cycle. Both work on
 * process-wide state, the preference store and the stored country index.
 */
#include <gtest/gtest.h>

#include "core/FirstRun.h"
#include "core/MyGamePrefs.h"
#include "core/SetPrefs.h"
#include "core/StartCountryManger.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace sky::test {
namespace {

class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        // This index is static and keeps its value between tests. SetPrefsTest::run leaves it at
        // values such as 2, 9 or 10, so a later test would begin on that country without the
        // reset.
        StartCountryManger::StoredIndex = 0;
    }
    void TearDown() override { PlayerPrefs::DeleteAll(); }

    // The menu scene's start, then its main page opening.
    static void menuStartsOnMainPage() {
        FirstRun::RunMenuStart();
        FirstRun::InitMainPageEntry();
    }
};

TEST_F(FirstRunTest, FreshInstallGetsTheDocumentedDefaults) {
    menuStartsOnMainPage();
    struct IntKey {
        const char* key;
        int value;
    };
    for (const IntKey& k : {IntKey{"Unlocked_LevelsA", 1},
                            {"w1", 1},
                            {"w2", 1},
                            {"w3", 1},
                            {"w4", 1},
                            {"w5", 1},
                            {"w6", 1},
                            {"Selected_LevelB", 1},
                            {"Selected_ThemeA", 1},
                            {"Selected_FlightC", 1},
                            {"Total_CoinsA", 0},
                            {"Training", 1},
                            {"Germany", 1},
                            {"France", 0},
                            {"Uk", 0}}) {
        ASSERT_TRUE(PlayerPrefs::HasKey(k.key)) << k.key;
        // The fallback of -1 equals none of the expected values, so a missing key cannot pass for
        // a stored 0 such as Total_CoinsA.
        EXPECT_EQ(PlayerPrefs::GetInt(k.key, -1), k.value) << k.key;
    }
    for (const char* absent : {"w7", "w8", "w9", "Italy"})
        EXPECT_FALSE(PlayerPrefs::HasKey(absent)) << absent;
    EXPECT_EQ(PlayerPrefs::GetString("Sounds"), "true");
}

TEST_F(FirstRunTest, LaterStartsKeepWhatThePlayerHas) {
    menuStartsOnMainPage();
    PlayerPrefs::SetInt("w1", 7);
    PlayerPrefs::SetInt("Selected_LevelB", 4);
    PlayerPrefs::SetInt("Total_CoinsA", 2500);
    PlayerPrefs::SetString("Sounds", "false");
    PlayerPrefs::SetInt("Training", 5);
    PlayerPrefs::SetInt("France", 1);
    // The second start runs over values that all differ from the defaults, so a default written
    // again would show: w1 would fall from 7 back to 1.
    menuStartsOnMainPage();
    EXPECT_EQ(PlayerPrefs::GetInt("w1"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Selected_LevelB"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Total_CoinsA"), 2500);
    EXPECT_EQ(PlayerPrefs::GetString("Sounds"), "false");
    EXPECT_EQ(PlayerPrefs::GetInt("Training"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("France"), 1);
}

TEST_F(FirstRunTest, GermanyIsForcedOpenOnEveryMainPageEntry) {
    menuStartsOnMainPage();
    PlayerPrefs::SetInt("Germany", 0);
    FirstRun::RunMenuStart();  // menu opened straight onto the hangar: no main-page step
    EXPECT_EQ(PlayerPrefs::GetInt("Germany"), 0);
    // The main-page step overwrites even a stored 0, unlike the defaults, which give way to a
    // value already present.
    FirstRun::InitMainPageEntry();
    EXPECT_EQ(PlayerPrefs::GetInt("Germany"), 1);
}

TEST_F(FirstRunTest, CountryKeyLookupsStopAtTheEndOfEachList) {
    // Indexes count from 0 while the key names count from 1, so index 8 gives "w9". A level-count
    // index outside 0 to 9 gives null, which a caller must check before using the key.
    EXPECT_STREQ(MyGamePrefs::levelCountKey(8), "w9");
    EXPECT_STREQ(MyGamePrefs::levelCountKey(9), "w10");  // the tenth country's, in the same pattern
    EXPECT_EQ(MyGamePrefs::levelCountKey(10), nullptr);
    EXPECT_EQ(MyGamePrefs::levelCountKey(-1), nullptr);
    EXPECT_STREQ(MyGamePrefs::countryKey(9), "Sweden");
    EXPECT_EQ(MyGamePrefs::countryKey(10), nullptr);
    EXPECT_EQ(MyGamePrefs::LevelStars[29], "LevelStars30");
    EXPECT_EQ(MyGamePrefs::Unlocked_Flights[14], "p15");
}

// SetPrefs in a scene, as the menu would hold it.
class SetPrefsTest : public FirstRunTest {
protected:
    Engine engine;
    std::string error;

    void run(bool isTest, int storedIndex, int flights) {
        StartCountryManger::StoredIndex = storedIndex;
        // The arguments are captured by value because the registered builder can outlive this
        // call.
        SceneManager::get().registerBuilder("SeedMenu", [=](Scene& s, std::string&) {
            auto* p = s.createObject("Seed")->AddComponent<SetPrefs>();
            p->Is_Test = isTest;
            p->SetCash = 50000;
            p->UnlockLevels = 9;
            p->UnlockFlights = flights;
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("SeedMenu", error)) << error;
        // Lets a frame pass so that writes made at the component's start, and not just while
        // loading, are stored before the test reads them.
        engine.runFrame(0.02f);
    }
};

TEST_F(SetPrefsTest, SeedsTheCurrentCountryCoinsAndFirstAeroplanes) {
    run(true, 2, 3);
    EXPECT_EQ(PlayerPrefs::GetInt("w3"), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("Total_CoinsA"), 50000);
    for (const char* k : {"p1", "p2", "p3"}) EXPECT_EQ(PlayerPrefs::GetString(k), "true") << k;
    EXPECT_FALSE(PlayerPrefs::HasKey("p4"));
    EXPECT_EQ(SetPrefs::myScript, GameObject::Find("Seed")->GetComponent<SetPrefs>());
}

TEST_F(SetPrefsTest, TheTenthCountrySeedsItsOwnLevelCount) {
    run(true, 9, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("w10"), 9);
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(PlayerPrefs::HasKey("w" + std::to_string(i)));
}

TEST_F(SetPrefsTest, SwitchedOffWritesNothing) {
    run(false, 0, 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("w1"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Total_CoinsA"));
}

TEST_F(SetPrefsTest, CountryWithoutLevelCountAndTooManyAeroplanesStayInBounds) {
    // Index 10 lies one past the last level-count key, so no "w" key may appear. The 40 aeroplanes
    // are cut to the 15 known keys: p15 is written, p16 is not.
    run(true, 10, 40);
    for (int i = 1; i <= 11; ++i) EXPECT_FALSE(PlayerPrefs::HasKey("w" + std::to_string(i)));
    EXPECT_EQ(PlayerPrefs::GetString("p15"), "true");
    EXPECT_FALSE(PlayerPrefs::HasKey("p16"));
}

}  // namespace
}  // namespace sky::test
