/*
 * Runs the game as a command-line program and judges it from outside, by exit status, terminal
 * output and the files it writes. Each test passes arguments to runGame and reads back the result;
 * those that need a script, preferences, a log or a dump keep them in a scratch folder of their
 * own. Most runs use the small fixture content, while the terminal test plays the real gameplay
 * scene. Status 2 stands for a mistake in the arguments, 1 for a scene or script that fails, and 0
 * for success.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunGame.h"

namespace sky::e2e {
namespace {

TEST(Cli, UsageErrorsExitWithTwoAndOneLine) {
    // The text in says is matched as a part of the output, so it may leave out paths that differ
    // between machines. Some values look alike but fail at different steps: 1e19 fits a double and
    // is refused by the range check, while 1e400 is too large for a double and is refused as a
    // number. The seed 4294967296 is 2^32, one more than 32 unsigned bits can hold.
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
        // Ad networks for the run: checked like the settings file, but a mistake stops the run.
        {{"--headless", "--ads", R"({"networks": {"admob": {"fillRate": 2}}})"},
         "--ads: networks.admob.fillRate: must be from 0 to 1"},
        {{"--headless", "--ads", R"({"networks": {"lumen": {"fault": "sometimes"}}})"},
         "--ads: networks.lumen.fault: expected none, loadFails, showFails or eventLost"},
        {{"--headless", "--ads", R"({"networks": {"unity": {}}})"}, "--ads: networks.unity: no such network"},
        {{"--headless", "--ads", "{online"}, "--ads: not valid JSON at line 1, column 2"},
        {{"--headless", "--content", fixtureContent(), "--scene", "Plain", "--prefs", ":memory:", "--script",
          fixtureContent()},
         "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        RunResult r = runGame(c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // Exactly one newline means one complete line. An option quoted with its raw newline would
        // give two, which is what the escaped case guards against.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

TEST(Cli, HelpDocumentsEveryOption) {
    RunResult r = runGame({"--help"});
    EXPECT_EQ(r.status, 0);
    // This list is kept by hand, so a new option is checked here once it has been added. Matching
    // is by substring and ignores the wording and order of the help text.
    for (const char* opt : {"--headless", "--scene", "--seconds", "--frame-dt", "--seed", "--prefs", "--log", "--verbose",
                            "--script", "--dump", "--ads", "prefs list"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

TEST(Cli, HeadlessRunDumpsTheSceneAndAppliesTheScript) {
    auto dir = scratchDir("cli-dump");
    // The steps run in order: the tower is placed at 0.5 s and the wait adds 0.25 s, so the
    // preference and the log line come at about 0.75 s, inside the one-second run. A longer wait
    // would need a larger --seconds too.
    std::ofstream(dir / "script.json") << R"([
        {"at": 0.5, "do": "place", "target": "World/Tower", "position": [1, 2, 3]},
        {"do": "wait", "seconds": 0.25},
        {"do": "setPref", "key": "Total_CoinsA", "value": 250},
        {"do": "log", "text": "script done"}
    ])";
    RunResult r = runGame({"--headless", "--content", fixtureContent(), "--scene", "Plain", "--seconds", "1", "--script",
                           (dir / "script.json").string(), "--dump", (dir / "dump.json").string(), "--prefs",
                           (dir / "prefs.db").string(), "--log", (dir / "run.log").string()});
    // An ASSERT, because the dump read next is only meaningful after a successful run.
    ASSERT_EQ(r.status, 0) << r.output;
    auto dump = nlohmann::json::parse(readText(dir / "dump.json"));
    EXPECT_EQ(dump["activeScene"], "Plain");
    auto& objects = dump["scenes"][0]["objects"];
    // The size is asserted before objects[1] is used, so a scene with fewer objects stops the test
    // here instead of indexing past the end.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1]["path"], "World/Tower");
    EXPECT_EQ(objects[1]["tag"], "Landmark");
    EXPECT_EQ(objects[1]["position"], nlohmann::json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_NE(readText(dir / "run.log").find("script done\n"), std::string::npos);
    // A second run of the program reads the value back, which proves that setPref reached the
    // database file and not just the memory of the first run.
    RunResult get = runGame({"prefs", "get", "Total_CoinsA", "--prefs", (dir / "prefs.db").string()});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.output, "250\n");
}

// Nine seconds of the take-off roll in the real gameplay scene, where the
// rudder reports its value every frame.
TEST(Cli, TerminalStaysQuietUnlessVerboseAndTheLogFileKeepsEveryLine) {
    auto dir = scratchDir("cli-quiet");
    std::ofstream(dir / "script.json") << R"([
        {"at": 0.5, "do": "click", "target": "Canvas/Btn_Start"},
        {"at": 1.0, "do": "click", "target": "Canvas/Skip_btn"},
        {"at": 1.5, "do": "drag", "target": "Canvas/Cockpit/ThrottleLever", "value": 1}
    ])";
    // Level 1 after the training flight, as a returning player starts it.
    for (auto [key, value] : {std::pair{"Training", "5"}, {"Selected_LevelB", "1"}, {"Selected_ThemeA", "1"},
                              {"Selected_FlightC", "1"}})
        ASSERT_EQ(runGame({"prefs", "set", key, value, "--prefs", (dir / "prefs.db").string()}).status, 0);
    // Counts occurrences by searching again one character after each match, so overlapping matches
    // would count separately.
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // Both rounds use the same script and the same preferences file, so the second starts from
    // whatever the first stored. The logs have separate names, so the lines of one run cannot add
    // to the counts of the other.
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        const auto log = dir / (verbose ? "verbose.log" : "quiet.log");
        std::vector<std::string> args = {"--headless", "--scene", "GameplayEurope", "--seconds", "9", "--frame-dt",
                                         "0.02", "--script", (dir / "script.json").string(), "--prefs",
                                         (dir / "prefs.db").string(), "--log", log.string()};
        if (verbose) args.push_back("--verbose");
        RunResult r = runGame(args);
        ASSERT_EQ(r.status, 0) << r.output.substr(0, 2000);
        const std::string file = readText(log);
        // Start-up lines always show; so does everything in the file.
        EXPECT_EQ(count(r.output, "prefs: using "), 1) << r.output.substr(0, 2000);
        EXPECT_EQ(count(file, "prefs: using "), 1);
        // Nine seconds at 0.02 s are 450 frames, so over 100 rudder lines is a loose lower bound
        // that leaves room for the time before the flight starts.
        EXPECT_GT(count(file, "Rudder Value : 0\n"), 100);
        // The message is matched exactly as the game spells it; correcting the spelling on one
        // side alone would break this check.
        EXPECT_NE(file.find("Coontrol Point Hit"), std::string::npos);
        if (verbose) {
            // With --verbose the terminal and the log file must agree byte for byte, including the
            // order of lines.
            EXPECT_EQ(r.output, file);
        } else {
            EXPECT_EQ(count(r.output, "Rudder Value"), 0);
            EXPECT_EQ(count(r.output, "Coontrol Point Hit"), 0);
            // The limit of five lines also catches new chatter that the two named messages above
            // would miss.
            EXPECT_LT(std::count(r.output.begin(), r.output.end(), '\n'), 5) << r.output;
        }
    }
}

// The scene exists but cannot be built, so the status is 1 and not 2. The message has to lead to
// the mistake: file, object path, then the unknown type.
TEST(Cli, BrokenSceneStopsWithOneClearErrorAndStatusOne) {
    RunResult r = runGame({"--headless", "--content", fixtureContent(), "--scene", "Broken", "--seconds", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Broken.json: World/Gate: unknown component type 'NoSuchComponent'"), std::string::npos)
        << r.output;
}

// The script is valid JSON and is accepted at start-up; it fails when the step looks for its
// target. That must end in status 1, so a caller does not take a half-played script for a success.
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
