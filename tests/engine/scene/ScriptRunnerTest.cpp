/*
 * Runs small JSON scripts against a scene with one object, A, that carries a Probe. A runner is
 * loaded first, then handed to the engine as a system, and its actions take place while frames
 * run. The tests cover three things: bad values that end the run with a failure line, the timing
 * of a repeated list, and times that are refused on loading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Probe.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptRunner.h"
#include "engine/time/Time.h"

namespace sky::test {
namespace {

struct BadAction {
    const char* action;
    const char* says;  // part of the failure line
};

// Values of the wrong type or size in an action end the run with one line
// naming the script and the action, where they used to throw or wrap.
TEST(ScriptRunner, BadValuesInActionsFailTheRunWithOneLine) {
    const BadAction cases[] = {
        {R"({"do": "log", "text": 5})", "(log): \"text\": expected a string, got an integer"},
        {R"({"do": "quit", "status": "x"})", "(quit): \"status\": expected an integer"},
        {R"({"do": "quit", "status": 1e19})", "(quit): \"status\": "},
        {R"({"do": "quit", "status": 4096})", "exit status from 0 to 255"},
        {R"({"do": "setActive", "target": "A", "value": "no"})",
         "(setActive): \"value\": expected true or false"},
        {R"({"do": "call", "target": "A", "component": 3, "call": "Add"})",
         "(call): \"component\": expected a string"},
        {R"({"do": "call", "target": "A", "call": "Add", "arg": 1e19})", "out of range for an integer"},
        {R"({"do": "setField", "target": "A", "component": [], "field": "count", "value": 1})",
         "\"component\": expected a string"},
        {R"({"do": "setField", "target": "A", "field": 9, "value": 1})", "setField needs a \"field\" name"},
        {R"({"do": "setField", "target": "A", "field": "count", "value": 3000000000})",
         "Probe.count: 3000000000 is out of range"},
        {R"({"do": "timeScale", "value": 1e39})", "out of range for a float"},
        {R"({"do": "place", "target": "A", "position": [0, 1e39, 0]})", "element 1: 1e+39 is out of range"},
    };
    // One directory and one file name serve all cases; each case overwrites the file of the one
    // before.
    const auto dir = std::filesystem::temp_directory_path() / "sky-script-runner";
    std::filesystem::create_directories(dir);
    // Registered once, before the loop, because the builder stays with the SceneManager while each
    // case makes a new Engine.
    SceneManager::get().registerBuilder("ScriptStand", [](Scene& s, std::string&) {
        s.createObject("A")->AddComponent<Probe>();
        return true;
    });
    for (const BadAction& c : cases) {
        Engine engine;
        std::string loadError;
        ASSERT_TRUE(SceneManager::get().loadNow("ScriptStand", loadError)) << loadError;
        const std::string path = (dir / "bad.json").string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before loadFile opens it.
        std::ofstream(path) << "[" << c.action << "]";
        auto runner = std::make_unique<ScriptRunner>();
        std::string error;
        // Loading has to succeed: these values are checked when the action runs, so the failure
        // belongs to the engine and not to loadFile.
        ASSERT_TRUE(runner->loadFile(path, error)) << c.action << ": " << error;
        engine.addSystem(std::move(runner));
        // Three frames at most; the loop ends sooner if runFrame returns false.
        for (int i = 0; i < 3 && engine.runFrame(1.0f / 60); ++i) {
        }
        EXPECT_EQ(engine.exitStatus(), 1) << c.action;
        const std::string& line = engine.failure();
        // Actions are numbered from 0, and each script here has just one.
        EXPECT_EQ(line.rfind(path + ": script action 0 ", 0), 0u) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << c.action << "\n  got: " << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    std::filesystem::remove_all(dir);
}

TEST(ScriptRunner, RepeatPlaysTheListAgainWithTimesFromTheRepeat) {
    Engine engine;
    SceneManager::get().registerBuilder("RepeatStand", [](Scene& s, std::string&) {
        s.createObject("A")->AddComponent<Probe>();
        return true;
    });
    std::string error;
    ASSERT_TRUE(SceneManager::get().loadNow("RepeatStand", error)) << error;
    auto runner = std::make_unique<ScriptRunner>();
    // One round lasts 1.0 s, so Add falls at 0.5, 1.5, 2.5 and so on. By 10.05 s the last was at
    // 9.5, the tenth.
    ASSERT_TRUE(runner->load(Json::parse(R"([
        {"at": 0.5, "do": "call", "target": "A", "call": "Add", "arg": 1},
        {"at": 1.0, "do": "repeat"}])"),
                             error))
        << error;
    engine.addSystem(std::move(runner));
    GameObject* a = GameObject::Find("A");
    // Runs on in steps of 0.1 s to the first frame at or past the given time, so 0.35 stops near
    // 0.4. The small margin keeps rounding in the summed clock from costing an extra frame. Time
    // never goes back, so ask for times in rising order.
    const auto countAt = [&](double seconds) {
        while (Time::clock().unscaledTime < seconds - 1e-6) engine.runFrame(0.1f);
        return a->GetComponent<Probe>()->count;
    };
    EXPECT_EQ(countAt(0.35), 0);
    EXPECT_EQ(countAt(0.75), 1);
    EXPECT_EQ(countAt(1.35), 1);  // the second round's 0.5 s is 1.5 s into the run
    EXPECT_EQ(countAt(1.75), 2);
    EXPECT_EQ(countAt(10.05), 10);
    EXPECT_EQ(engine.exitStatus(), 0);
}

// These faults are found by load itself, before any frame runs. With no file involved, the message
// starts at the action.
TEST(ScriptRunner, TimesMustBeSecondsFromZeroOn) {
    for (const char* script :
         {R"([{"at": -1, "do": "log"}])", R"([{"at": "soon", "do": "log"}])",
          R"([{"do": "wait", "seconds": -5}])", R"([{"do": "wait", "seconds": null}])"}) {
        ScriptRunner runner;
        std::string error;
        EXPECT_FALSE(runner.load(Json::parse(script), error)) << script;
        EXPECT_EQ(error.rfind("script action 0: ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace sky::test
