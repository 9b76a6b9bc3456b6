// Launching the real executable with a fresh preference file: it lands on
// the menu's main page with the first-run defaults stored, and the exit
// page's YES ends the run cleanly long before its time is up.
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

TEST(LaunchToMenu, AFreshInstallLandsOnTheMainPageWithItsDefaultsStored) {
    fs::path dir = scratchDir("launch-fresh");
    const std::string prefs = (dir / "prefs.db").string();
    RunResult r = runGame({"--headless", "--seconds", "3", "--prefs", prefs, "--log",
                           (dir / "game.log").string(), "--dump", (dir / "dump.json").string()});
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 2000);
    const json dump = json::parse(readText(dir / "dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_TRUE(activeScene(dump, "Menu"));
    const std::string log = readText(dir / "game.log");
    EXPECT_NE(log.find("ComingForUpgrade False"), std::string::npos) << log;

    RunResult list = runGame({"prefs", "list", "--prefs", prefs});
    ASSERT_EQ(list.status, 0) << list.output;
    for (const char* line :
         {"Training\t1", "Germany\t1", "France\t0", "Uk\t0", "Sounds\ttrue", "Unlocked_LevelsA\t1",
          "Selected_FlightC\t1", "Total_CoinsA\t0", "p1\tfalse", "videosWatched\t5"})
        EXPECT_NE(list.output.find(line), std::string::npos) << line << "\n" << list.output;
}

TEST(LaunchToMenu, TheExitPageQuitsTheGameCleanly) {
    fs::path dir = scratchDir("launch-exit");
    const std::string prefs = (dir / "prefs.db").string();
    // A fresh install: the daily bonus opens at 3 s; the first back closes it.
    std::ofstream(dir / "script.json") << R"([
      {"at": 4.0, "do": "back"},
      {"at": 7.0, "do": "back"},
      {"at": 8.0, "do": "click", "target": "Canvas/ExitPage/Panel/Btn_Yes"}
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
