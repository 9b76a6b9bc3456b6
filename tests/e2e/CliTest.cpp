#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunGame.h"

namespace sky::e2e {
namespace {

TEST(Cli, UsageErrorsExitWithTwoAndOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--headless", "--bogus"}, "unknown option '--bogus'"},
        // What the line quotes cannot break it: control characters are escaped.
        {{"--headless", "--bogus\nline\x1b[2J"}, "unknown option '--bogus\\nline\\x1b[2J'"},
        {{"--headless", "--content", fixtureContent(), "--scene", "Nowhere", "--seconds", "1"},
         "no scene named 'Nowhere'"},
        {{"--headless", "--seconds", "soon"}, "--seconds: 'soon' is not a valid number"},
        {{"--headless", "--frame-dt"}, "--frame-dt needs a value"},
        // Numbers a run cannot honour are refused, not wrapped into a run of zero frames.
        {{"--headless", "--seconds", "1e19"}, "--seconds: '1e19' is out of range"},
        {{"--headless", "--seconds", "1e400"}, "--seconds: '1e400' is not a valid number"},
        {{"--headless", "--seconds", "-1"}, "--seconds: '-1' is out of range"},
        {{"--headless", "--frame-dt", "1e-300"}, "--frame-dt: '1e-300' is out of range"},
        {{"--headless", "--frame-dt", "0"}, "--frame-dt: '0' is out of range"},
        {{"--headless", "--frame-dt", "2"}, "--frame-dt: '2' is out of range"},
        {{"--headless", "--seconds", "0x10"}, "--seconds: '0x10' is not a valid number"},
        {{"--headless", "--seconds", " 5"}, "--seconds: ' 5' is not a valid number"},
        {{"--headless", "--seconds", "5 "}, "--seconds: '5 ' is not a valid number"},
        {{"--headless", "--seconds", "inf"}, "--seconds: 'inf' is not a valid number"},
        {{"--headless", "--seconds", "nan"}, "--seconds: 'nan' is not a valid number"},
        {{"--headless", "--seed", "4294967296"}, "--seed: '4294967296' is out of range"},
        {{"--headless", "--seed", "1.5"}, "--seed must be a whole number"},
        {{"--headless", "--at", "1e300"}, "--at: '1e300' is out of range"},
        {{"--headless", "--content", fixtureContent(), "--scene", "Plain", "--prefs", ":memory:", "--script",
          fixtureContent()},
         "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        RunResult r = runGame(c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

TEST(Cli, HelpDocumentsEveryOption) {
    RunResult r = runGame({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* opt : {"--headless", "--scene", "--seconds", "--frame-dt", "--seed", "--prefs", "--log", "--script",
                            "--dump", "prefs list"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

TEST(Cli, HeadlessRunDumpsTheSceneAndAppliesTheScript) {
    auto dir = scratchDir("cli-dump");
    std::ofstream(dir / "script.json") << R"([
        {"at": 0.5, "do": "place", "target": "World/Tower", "position": [1, 2, 3]},
        {"do": "wait", "seconds": 0.25},
        {"do": "setPref", "key": "Total_CoinsA", "value": 250},
        {"do": "log", "text": "script done"}
    ])";
    RunResult r = runGame({"--headless", "--content", fixtureContent(), "--scene", "Plain", "--seconds", "1", "--script",
                           (dir / "script.json").string(), "--dump", (dir / "dump.json").string(), "--prefs",
                           (dir / "prefs.db").string(), "--log", (dir / "run.log").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto dump = nlohmann::json::parse(readText(dir / "dump.json"));
    EXPECT_EQ(dump["activeScene"], "Plain");
    auto& objects = dump["scenes"][0]["objects"];
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1]["path"], "World/Tower");
    EXPECT_EQ(objects[1]["tag"], "Landmark");
    EXPECT_EQ(objects[1]["position"], nlohmann::json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_NE(readText(dir / "run.log").find("script done\n"), std::string::npos);
    RunResult get = runGame({"prefs", "get", "Total_CoinsA", "--prefs", (dir / "prefs.db").string()});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.output, "250\n");
}

TEST(Cli, BrokenSceneStopsWithOneClearErrorAndStatusOne) {
    RunResult r = runGame({"--headless", "--content", fixtureContent(), "--scene", "Broken", "--seconds", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Broken.json: World/Gate: unknown component type 'NoSuchComponent'"), std::string::npos)
        << r.output;
}

TEST(Cli, ScriptErrorFailsTheRun) {
    auto dir = scratchDir("cli-script-error");
    std::ofstream(dir / "bad.json") << R"([{"do": "call", "target": "World/Nobody", "call": "Fly"}])";
    RunResult r = runGame({"--headless", "--content", fixtureContent(), "--scene", "Plain", "--seconds", "1", "--script",
                           (dir / "bad.json").string(), "--prefs", (dir / "p.db").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("no object 'World/Nobody'"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace sky::e2e
