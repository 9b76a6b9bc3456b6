// Which sounds play, read from the dump of a headless run: every sound
// source shows whether it is playing, its clip, volume, pitch and how far
// into the clip it is. The game is started as a player starts it, from the
// first scene, whose sound manager lives on through the menu into the flight.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunGame.h"

namespace sky::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The AudioSource fields of the object at `path` in any loaded scene, or null.
json soundAt(const json& dump, const std::string& path) {
    for (const json& scene : dump["scenes"])
        for (const json& o : scene["objects"])
            if (o["path"] == path)
                for (const json& c : o["components"])
                    if (c["type"] == "AudioSource") return c["fields"];
    return nullptr;
}

json run(const std::string& name, const std::string& script, double seconds) {
    fs::path dir = scratchDir(name);
    for (auto [key, value] : {std::pair<const char*, const char*>{"Training", "5"},
                              {"Selected_LevelB", "1"},
                              {"Selected_ThemeA", "1"},
                              {"Selected_FlightC", "1"},
                              {"IsGotWelcomeGift", "true"}}) {
        RunResult set = runGame({"prefs", "set", key, value, "--prefs", (dir / "prefs.db").string()});
        EXPECT_EQ(set.status, 0) << set.output;
    }
    std::ofstream(dir / "script.json") << script;
    RunResult r = runGame({"--headless", "--seconds", std::to_string(seconds), "--prefs",
                           (dir / "prefs.db").string(), "--script", (dir / "script.json").string(), "--dump",
                           (dir / "dump.json").string(), "--log", (dir / "game.log").string()});
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
    return json::parse(readText(dir / "dump.json"));
}

TEST(SoundState, TheDumpShowsWhichSoundsPlay) {
    // On the menu its music plays (the start scene opens it after 8 s).
    json dump = run("sounds-menu", "[]", 9.5);
    ASSERT_EQ(dump["activeScene"], "Menu");
    json music = soundAt(dump, "SoundsManager/Sound_Menu");
    ASSERT_TRUE(music.is_object()) << "no sound source at SoundsManager/Sound_Menu";
    EXPECT_EQ(music["isPlaying"], true);
    EXPECT_EQ(music["clip"], "menu_music");
    EXPECT_GT(music["time"].get<float>(), 0.0f);

    // The flight opens: the menu music stops, the idle engine sound plays.
    constexpr const char* kToTheFlight = R"([{"at": 1.0, "do": "loadScene", "scene": "GameplayEurope"}])";
    dump = run("sounds-flight-opens", kToTheFlight, 2.5);
    ASSERT_EQ(dump["activeScene"], "GameplayEurope");
    json idle = soundAt(dump, "SoundsManager/Sound_Idle");
    ASSERT_TRUE(idle.is_object()) << "no sound source at SoundsManager/Sound_Idle";
    EXPECT_EQ(idle["isPlaying"], true);
    EXPECT_EQ(idle["clip"], "engine");
    EXPECT_FLOAT_EQ(idle["volume"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(idle["pitch"].get<float>(), 0.6f);
    EXPECT_GT(idle["time"].get<float>(), 0.0f);
    for (const char* quiet :
         {"SoundsManager/Sound_Menu", "SoundsManager/Sound_LF", "SoundsManager/Sound_InFlight"}) {
        json q = soundAt(dump, quiet);
        ASSERT_TRUE(q.is_object()) << quiet;
        EXPECT_EQ(q["isPlaying"], false) << quiet;
        EXPECT_EQ(q["time"], 0.0) << quiet;
    }

    // A lost flight: the level-failed sound plays, half a second in.
    dump = run("sounds-defeat", R"([
      {"at": 1.0, "do": "loadScene", "scene": "GameplayEurope"},
      {"at": 1.5, "do": "click", "target": "Canvas/Btn_Start"},
      {"at": 2.0, "do": "click", "target": "Canvas/Skip_btn"},
      {"at": 3.0, "do": "call", "target": "LevelManager", "call": "Defeat_In", "arg": "notcollected"}
    ])",
               3.5);
    json failed = soundAt(dump, "SoundsManager/Sound_LF");
    ASSERT_TRUE(failed.is_object());
    EXPECT_EQ(failed["isPlaying"], true);
    EXPECT_EQ(failed["clip"], "level_failed");
    EXPECT_NEAR(failed["time"].get<float>(), 0.5f, 0.05f);
}

// The playing state is the source's own: a scene file cannot set it.
TEST(SoundState, IsReadOnlyInSceneFiles) {
    fs::path dir = scratchDir("sounds-read-only");
    fs::create_directories(dir / "content" / "scenes");
    std::ofstream(dir / "content" / "build-list.json") << R"(["Loud"])";
    std::ofstream(dir / "content" / "scenes" / "Loud.json") << R"({"name": "Loud", "objects": [
        {"name": "Speaker", "components": [{"type": "AudioSource", "isPlaying": true}]}]})";
    RunResult r = runGame({"--headless", "--content", (dir / "content").string(), "--scene", "Loud",
                           "--seconds", "0.1", "--prefs", (dir / "prefs.db").string()});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("AudioSource.isPlaying: is read-only"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Speaker"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace sky::e2e
