// Launching the real executable with a fresh preference file: the start
// scene offers the welcome gift, and once it is claimed the menu opens on
// its main page with the first-run defaults stored; the exit page's YES
// ends the run cleanly long before its time is up.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunGame.h"

namespace sky::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool activeScene(const json& dump, const std::string& name) {
    for (const json& scene : dump["scenes"])
        if (scene.value("name", "") == name) return true;
    return false;
}

constexpr const char* kClaimGift =
    R"([{"at": 1.0, "do": "click", "target": "AdManager/Canvas/WelcomeGift/PopUp/ClaimBtn"}])";

TEST(LaunchToMenu, AFreshInstallLandsOnTheMainPageWithItsDefaultsStored) {
    fs::path dir = scratchDir("launch-fresh");
    const std::string prefs = (dir / "prefs.db").string();
    std::ofstream(dir / "script.json") << kClaimGift;
    // The gift claimed at 1 s, the menu 8 s later.
    RunResult r = runGame({"--headless", "--seconds", "10", "--prefs", prefs, "--script",
                           (dir / "script.json").string(), "--log", (dir / "game.log").string(), "--dump",
                           (dir / "dump.json").string()});
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 2000);
    const json dump = json::parse(readText(dir / "dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_TRUE(activeScene(dump, "Menu"));
    const std::string log = readText(dir / "game.log");
    EXPECT_NE(log.find("ComingForUpgrade False"), std::string::npos) << log;

    RunResult list = runGame({"prefs", "list", "--prefs", prefs});
    ASSERT_EQ(list.status, 0) << list.output;
    for (const char* line : {"Training\t1", "Germany\t1", "France\t0", "Uk\t0", "Sounds\ttrue",
                             "Unlocked_LevelsA\t1", "Selected_FlightC\t1", "Total_CoinsA\t500", "p1\tfalse",
                             "videosWatched\t5", "IsGotWelcomeGift\ttrue"})
        EXPECT_NE(list.output.find(line), std::string::npos) << line << "\n" << list.output;
}

// No network at all: no ad network answers, and the menu still opens 8 s
// after the gift is claimed; the ad rules' lines say what happened.
TEST(LaunchToMenu, WithNoNetworkTheMenuOpensByItsDeadline) {
    fs::path dir = scratchDir("launch-offline");
    const std::string prefs = (dir / "prefs.db").string();
    std::ofstream(dir / "script.json") << kClaimGift;
    const auto run = [&](const char* seconds) {
        return runGame({"--headless", "--seconds", seconds, "--prefs", prefs, "--script",
                        (dir / "script.json").string(), "--log", (dir / "game.log").string(), "--dump",
                        (dir / "dump.json").string(), "--ads", R"({"online": false})"});
    };
    RunResult early = run("8.9");
    ASSERT_EQ(early.status, 0) << early.output.substr(0, 2000);
    EXPECT_FALSE(activeScene(json::parse(readText(dir / "dump.json"), nullptr, false), "Menu"));
    fs::remove(dir / "prefs.db");
    fs::remove(dir / "game.log");
    RunResult r = run("9.1");
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 2000);
    const json dump = json::parse(readText(dir / "dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_TRUE(activeScene(dump, "Menu"));
    const std::string log = readText(dir / "game.log");
    for (const char* line :
         {"------Give welcome gift\n", "----------- welcomegift open\n", "---- SetInitialAdIndex\n",
          "------OpenMenuScene\n", "-------- CallToOpenMenuScene IsFromXml=False\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    // Nothing could load: no video ever became available.
    EXPECT_EQ(log.find("available=True"), std::string::npos) << log;
}

// A script may change how the ad networks behave mid-run; a bad entry stops it.
TEST(LaunchToMenu, AScriptChoosesHowTheAdNetworksBehave) {
    fs::path dir = scratchDir("launch-ad-script");
    const std::string prefs = (dir / "prefs.db").string();
    ASSERT_EQ(runGame({"prefs", "set", "IsGotWelcomeGift", "true", "--prefs", prefs}).status, 0);
    const auto run = [&](const char* script) {
        std::ofstream(dir / "script.json") << script;
        fs::remove(dir / "game.log");
        return runGame({"--headless", "--seconds", "4", "--prefs", prefs, "--script",
                        (dir / "script.json").string(), "--log", (dir / "game.log").string()});
    };
    // ironSource's video loads 2 s after the start: with nothing to fill it, it never becomes available.
    const char* kAvailable = "----- Reward video Availablity event available=True";
    RunResult r = run("[]");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(readText(dir / "game.log").find(kAvailable), std::string::npos);
    r = run(R"([{"at": 0.5, "do": "adNetwork", "settings": {"networks": {"ironSource": {"fillRate": 0}}}}])");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readText(dir / "game.log").find(kAvailable), std::string::npos);

    r = run(R"([{"at": 0.5, "do": "adNetwork", "settings": {"networks": {"ironSource": {"fillRate": 7}}}}])");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("adNetwork: networks.ironSource.fillRate: must be from 0 to 1"),
              std::string::npos)
        << r.output;
}

TEST(LaunchToMenu, TheExitPageQuitsTheGameCleanly) {
    fs::path dir = scratchDir("launch-exit");
    const std::string prefs = (dir / "prefs.db").string();
    // A fresh install: the gift claimed, the menu at 9 s, its daily bonus 3 s later; the
    // first back closes the bonus, the second opens the exit page.
    std::ofstream(dir / "script.json") << R"([
      {"at": 1.0, "do": "click", "target": "AdManager/Canvas/WelcomeGift/PopUp/ClaimBtn"},
      {"at": 13.0, "do": "back"},
      {"at": 16.0, "do": "back"},
      {"at": 17.0, "do": "click", "target": "Canvas/ExitPage/Panel/Btn_Yes"}
    ])";
    RunResult r = runGame({"--headless", "--seconds", "600", "--prefs", prefs, "--script",
                           (dir / "script.json").string(), "--log", (dir / "game.log").string()});
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
    const std::string log = readText(dir / "game.log");
    EXPECT_NE(log.find("Application quit"), std::string::npos) << log;
    // The store is closed properly: another run reads what the menu wrote.
    RunResult list = runGame({"prefs", "get", "Training", "--prefs", prefs});
    EXPECT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find('1'), std::string::npos) << list.output;
}

}  // namespace
}  // namespace sky::e2e
