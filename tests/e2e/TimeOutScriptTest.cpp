// The time-out of level 1 played through the real executable: the script
// taps START and SKIP and then leaves the aeroplane standing on the runway
// while the 300 s countdown runs out. The scene dump and the log show what
// the player saw at the end.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunGame.h"

namespace sky::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Played {
    json dump;
    std::string log;
};

Played play(const std::string& name, const std::string& answer, double seconds) {
    fs::path dir = scratchDir("timeout-script-" + name);
    const std::string prefs = (dir / "prefs.db").string();
    storeLevelOneAfterTraining(prefs);
    std::ofstream(dir / "script.json") << R"([
      {"at": 0.5, "do": "click", "target": "Canvas/Btn_Start"},
      {"at": 1.0, "do": "click", "target": "Canvas/Skip_btn"},
      )" << answer << R"(
    ])";
    RunResult r = runGame({"--headless", "--scene", "GameplayEurope", "--seconds", std::to_string(seconds),
                           "--prefs", prefs, "--script", (dir / "script.json").string(), "--log",
                           (dir / "game.log").string(), "--dump", (dir / "dump.json").string()});
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
    return {json::parse(readText(dir / "dump.json"), nullptr, false), readText(dir / "game.log")};
}

const json* object(const json& dump, const std::string& path) {
    for (const json& scene : dump["scenes"])
        for (const json& o : scene["objects"])
            if (o.value("path", "") == path) return &o;
    return nullptr;
}

const json* field(const json& dump, const std::string& path, const std::string& type,
                  const std::string& name) {
    const json* o = object(dump, path);
    if (!o) return nullptr;
    for (const json& c : (*o)["components"])
        if (c.value("type", "") == type && c["fields"].contains(name)) return &c["fields"][name];
    return nullptr;
}

bool shown(const json& dump, const std::string& path) {
    const json* o = object(dump, path);
    return o && o->value("active", false);
}

TEST(TimeOutScript, CloseEndsOnTheDefeatPageWithTheTimeOutMessage) {
    // The offer opens at 301 s (the countdown starts at SKIP); it is closed at 310.
    Played run =
        play("close", R"({"at": 310, "do": "click", "target": "Canvas/TimeOutPopUp/Btn_Close"})", 314);
    ASSERT_FALSE(run.dump.is_discarded());
    EXPECT_FALSE(shown(run.dump, "Canvas/TimeOutPopUp"));
    EXPECT_TRUE(shown(run.dump, "Canvas/Defeat_Page"));
    const json* message = field(run.dump, "Canvas/Defeat_Page/Panel/Message", "Text", "text");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(*message, "Oops..Time is out");
    const json* state = field(run.dump, "GameManager", "GameManager", "MyGameState");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(*state, "AtLevelF");
    EXPECT_EQ(run.log.find("Level Completed"), std::string::npos);
}

TEST(TimeOutScript, ContinueGivesThirtySecondsAndThenTheOfferAgain) {
    // "Continue" at 310 s; 20 s later 10 s are left, 35 s later the offer is back.
    const std::string answer =
        R"({"at": 310, "do": "call", "target": "GameManager", "call": "On_BtnClick", "arg": "Continue"})";
    Played later = play("continue-20", answer, 330);
    ASSERT_FALSE(later.dump.is_discarded());
    EXPECT_NE(later.log.find("Suucess"), std::string::npos);
    EXPECT_FALSE(shown(later.dump, "Canvas/TimeOutPopUp"));
    const json* left = field(later.dump, "Canvas/HUD", "TimerScript", "TimerTimeInSec");
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(left->get<double>(), 10.0, 0.1);
    const json* clock = field(later.dump, "Canvas/HUD/TimePanel/Text_Time", "Text", "text");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(*clock, "00:10");

    Played again = play("continue-35", answer, 345);
    EXPECT_TRUE(shown(again.dump, "Canvas/TimeOutPopUp"));
    EXPECT_FALSE(shown(again.dump, "Canvas/Defeat_Page"));
}

}  // namespace
}  // namespace sky::e2e
