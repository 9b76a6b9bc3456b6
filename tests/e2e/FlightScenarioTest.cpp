// Whole flights in the real gameplay scene, run by the real executable as a
// player would fly them: the script presses the start and skip buttons,
// pushes the throttle lever up and tilts the device; the telemetry file and
// the log show what the aeroplane did, and `skyferry prefs` what was saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "RunGame.h"

namespace sky::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader =
    "time,x,y,z,forward_speed,altitude,throttle,roll_deg,pitch_deg,heading_deg,"
    "roll_input,pitch_input,yaw_input,throttle_input,game_state";

struct Row {
    std::map<std::string, double> v;
    std::string state;
    double operator[](const std::string& k) const { return v.at(k); }
};

struct Telemetry {
    std::string header;
    std::vector<Row> rows;
};

Telemetry readTelemetry(const fs::path& file) {
    Telemetry t;
    std::istringstream in(readText(file));
    std::getline(in, t.header);
    std::vector<std::string> names;
    std::stringstream hs(t.header);
    for (std::string n; std::getline(hs, n, ',');) names.push_back(n);
    for (std::string line; std::getline(in, line);) {
        std::stringstream ls(line);
        Row r;
        std::string cell;
        for (std::size_t i = 0; i < names.size() && std::getline(ls, cell, ','); ++i) {
            if (names[i] == "game_state")
                r.state = cell;
            else
                r.v[names[i]] = std::stod(cell);
        }
        t.rows.push_back(std::move(r));
    }
    return t;
}

double angleBetween(double a, double b) {
    double d = std::fmod(b - a + 540.0, 360.0) - 180.0;
    return std::fabs(d);
}

// A preference file seeded with `skyferry prefs set`, as a tester would.
struct Prefs {
    fs::path file;
    void set(const std::string& key, const std::string& value) const {
        RunResult r = runGame({"prefs", "set", key, value, "--prefs", file.string()});
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::string get(const std::string& key) const {
        RunResult r = runGame({"prefs", "get", key, "--prefs", file.string()});
        if (r.status != 0) return "<absent>";
        std::string s = r.output;
        s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
        return s;
    }
};

// Country 0, level 1, theme 1, after the training flight.
Prefs levelOnePrefs(const fs::path& dir, int aeroplane) {
    Prefs p{dir / "prefs.db"};
    p.set("Training", "5");
    p.set("Selected_LevelB", "1");
    p.set("Selected_ThemeA", "1");
    p.set("Selected_FlightC", std::to_string(aeroplane));
    return p;
}

struct Flight {
    Telemetry telemetry;
    std::string log;
    std::string dump;
};

Flight fly(const fs::path& dir, const Prefs& prefs, const std::string& script, double seconds) {
    std::ofstream(dir / "script.json") << script;
    RunResult r = runGame({"--headless", "--scene", "GameplayEurope", "--seconds", std::to_string(seconds),
                           "--prefs", prefs.file.string(), "--script", (dir / "script.json").string(),
                           "--telemetry", (dir / "flight.csv").string(), "--log", (dir / "game.log").string(),
                           "--dump", (dir / "dump.json").string()});
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
    return {readTelemetry(dir / "flight.csv"), readText(dir / "game.log"), readText(dir / "dump.json")};
}

// The player's inputs: start, skip the boarding, throttle lever to the top;
// after the climb, at 62 s (the roll tilt opens once the aeroplane is high or
// fast), the device tilts 15 degrees to the right about its forward axis, and
// is held upright again at 68 s.
constexpr const char* kTakeOffAndTurn = R"([
  {"at": 0.5, "do": "click", "target": "Canvas/Btn_Start"},
  {"at": 1.0, "do": "click", "target": "Canvas/Skip_btn"},
  {"at": 1.5, "do": "drag", "target": "Canvas/Cockpit/ThrottleLever", "value": 1},
  {"at": 62, "do": "accel", "value": [0.2588, -0.9659, 0]},
  {"at": 68, "do": "accel", "value": [0, -1, 0]}
])";

class TakeOff : public ::testing::TestWithParam<int> {};

TEST_P(TakeOff, RollsLiftsOffClimbsBanksAndLevelsAgain) {
    const int aeroplane = GetParam();
    fs::path dir = scratchDir("takeoff-" + std::to_string(aeroplane));
    Prefs prefs = levelOnePrefs(dir, aeroplane);
    Flight f = fly(dir, prefs, kTakeOffAndTurn, 76);
    const auto& rows = f.telemetry.rows;

    ASSERT_EQ(f.telemetry.header, kHeader);
    ASSERT_GT(rows.size(), 3700u);  // one row per 0.02 s step once the aeroplane exists

    // The copy of the chosen template flies, not the template itself.
    const char* name = aeroplane == 1 ? "\"Trainer\"" : "\"Jet\"";
    EXPECT_NE(f.dump.find(name), std::string::npos) << "aeroplane " << aeroplane << " is not in the scene";

    // Rolling on the runway, then through the control point.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [](const Row& r) { return r["forward_speed"] > 10 && r["y"] < 3; }));
    EXPECT_NE(f.log.find("--- Coontrol Point Hit"), std::string::npos);

    // Off the ground, and within a minute high and fast.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r["y"] > 20; }));
    auto climbed = std::find_if(rows.begin(), rows.end(), [](const Row& r) {
        return r["time"] <= 60 && r["altitude"] > 100 && r["forward_speed"] > 80;
    });
    ASSERT_NE(climbed, rows.end()) << "never above 100 faster than 80 m/s within 60 s";

    // Wings level until the tilt; banked and turning while it is held;
    // level again once the device is upright.
    auto at = [&](double t) {
        return *std::find_if(rows.begin(), rows.end(), [t](const Row& r) { return r["time"] >= t; });
    };
    double maxBank = 0;
    for (const Row& r : rows) {
        if (r["time"] > 20 && r["time"] < 62) {
            EXPECT_LT(std::fabs(r["roll_deg"]), 1.0) << "at " << r["time"];
        }
        if (r["time"] >= 62 && r["time"] <= 68.5) maxBank = std::max(maxBank, std::fabs(r["roll_deg"]));
        if (r["time"] >= 72) {
            EXPECT_LT(std::fabs(r["roll_deg"]), 2.0) << "at " << r["time"];
        }
        EXPECT_EQ(r.state, "AtInGame");
    }
    EXPECT_GT(maxBank, 20);
    EXPECT_GT(angleBetween(at(62)["heading_deg"], at(68)["heading_deg"]), 20);
    EXPECT_LT(angleBetween(at(72)["heading_deg"], at(75.9)["heading_deg"]), 1.0)
        << "still turning after the tilt";
}

INSTANTIATE_TEST_SUITE_P(BothAeroplanes, TakeOff, ::testing::Values(1, 2));

// A script places the flying aeroplane facing east, high above the land: the
// aeroplane is there and faces east from the next step on (the flight model
// then turns it only slowly, a few degrees a second).
TEST(PlacedInFlight, KeepsThePositionAndHeadingTheScriptGivesIt) {
    fs::path dir = scratchDir("placed-in-flight");
    Prefs prefs = levelOnePrefs(dir, 1);
    constexpr const char* kScript = R"([
      {"at": 0.5, "do": "click", "target": "Canvas/Btn_Start"},
      {"at": 1.0, "do": "click", "target": "Canvas/Skip_btn"},
      {"at": 1.5, "do": "drag", "target": "Canvas/Cockpit/ThrottleLever", "value": 1},
      {"at": 30, "do": "place", "target": "Trainer", "position": [0, 400, 4000], "rotation": [0, 90, 0]}
    ])";
    Flight f = fly(dir, prefs, kScript, 31);
    const auto& rows = f.telemetry.rows;
    auto before = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r["time"] >= 29.9; });
    ASSERT_NE(before, rows.end());
    ASSERT_GT((*before)["forward_speed"], 20) << "moving when placed";
    ASSERT_LT(angleBetween((*before)["heading_deg"], 0), 5) << "still heading north before";
    int after = 0;
    for (const Row& r : rows) {
        if (r["time"] < 30.01 || r["time"] > 30.3) continue;
        ++after;
        EXPECT_LT(angleBetween(r["heading_deg"], 90), 2) << "at " << r["time"];
        EXPECT_GT(r["y"], 380) << "at " << r["time"];
        EXPECT_GT(r["z"], 3990) << "at " << r["time"];
    }
    EXPECT_GE(after, 14);
}

// The level ends through its completion call (as a destination would make
// it once every ring is through) and the player claims the reward; the
// victory writes the level count and the stars of the level actually flown.
// A stored level the scene does not hold is flown, and counted, as level 1.
// (The ninth open level opening the next country needs a level the scene
// holds to be the ninth; the level controller's own tests cover it.)
TEST(LevelComplete, WritesTheLevelCountAndStarsOfTheLevelFlown) {
    struct Case {
        const char* count;  // "w1" before
        const char* level;  // stored Selected_LevelB
        int flown;
        const char* countAfter;
        const char* logs;  // a line the run must log besides "Level Completed", or empty
    };
    const Case cases[] = {
        {"3", "999", 1, "3", "level 999 is not in this scene; flying level 1"},
        {"8", "8", 1, "8", "level 8 is not in this scene; flying level 1"},
        {"5", "3", 3, "5", ""},  // an older level: nothing changes
        {"3", "3", 3, "4", ""},  // the newest open level opens the next
        {"1", "1", 1, "2", ""},
    };
    constexpr const char* kScript = R"([
      {"at": 0.5, "do": "click", "target": "Canvas/Btn_Start"},
      {"at": 1.0, "do": "click", "target": "Canvas/Skip_btn"},
      {"at": 1.9, "do": "setField", "target": "LevelManager", "component": "LevelManager",
       "field": "CollectedRings", "value": 99},
      {"at": 2.0, "do": "call", "target": "LevelManager", "call": "LevelComplete_Call"},
      {"at": 6.5, "do": "click", "target": "Canvas/Victory_Page/Panel/Btn_Claim"}
    ])";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("w1 ") + c.count + ", level " + c.level);
        fs::path dir = scratchDir(std::string("complete-") + c.count + "-" + c.level);
        Prefs prefs = levelOnePrefs(dir, 1);
        prefs.set("w1", c.count);
        prefs.set("Selected_LevelB", c.level);
        Flight f = fly(dir, prefs, kScript, 7.5);
        EXPECT_NE(f.log.find("Level Completed"), std::string::npos);
        EXPECT_NE(f.log.find(c.logs), std::string::npos) << c.logs;
        EXPECT_EQ(prefs.get("w1"), c.countAfter);
        EXPECT_EQ(prefs.get("France"), "<absent>");
        EXPECT_EQ(prefs.get("Training"), "5");
        for (int level = 1; level <= 3; ++level)
            EXPECT_EQ(prefs.get("LevelStars" + std::to_string(level)) != "<absent>", level == c.flown)
                << "stars of level " << level;
        EXPECT_EQ(f.log.find("has no star key"), std::string::npos);
        ASSERT_FALSE(f.telemetry.rows.empty());
        EXPECT_EQ(f.telemetry.rows.back().state, "AtLevelC");
    }
}

}  // namespace
}  // namespace sky::e2e
