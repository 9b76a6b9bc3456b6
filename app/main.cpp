// skyferry: the game's executable. With --headless it runs scenes without a
// window at a fixed frame time, for tests, scenarios and benchmarks.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "CommandLine.h"
#include "PrefsCli.h"
#include "WindowRun.h"
#include "core/FlightTelemetry.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptRunner.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

namespace sky {
namespace {

std::string contentDirFor(const CommandLine& cl) {
    if (!cl.contentDir.empty()) return cl.contentDir;
    if (const char* env = std::getenv("SKYFERRY_CONTENT")) return env;
    return SKY_CONTENT_DIR;
}

// The scenes in list order: content/build-list.json, position 0 first.
bool readBuildList(const std::string& contentDir, std::vector<std::string>& names, std::string& error) {
    std::ifstream in(contentDir + "/build-list.json");
    if (!in) {
        error = contentDir + "/build-list.json: cannot open the build list";
        return false;
    }
    Json doc = Json::parse(in, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_array()) {
        error = contentDir + "/build-list.json: expected a JSON list of scene names";
        return false;
    }
    for (const Json& n : doc) {
        if (!n.is_string()) {
            error = contentDir + "/build-list.json: scene names must be strings";
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    return true;
}

bool registerPrefsScriptAction() {
    // A script may seed progress before or during a run.
    return ScriptActions::add("setPref", [](const Json& a, std::string& error) {
        if (!a.contains("key") || !a["key"].is_string() || !a.contains("value")) {
            error = "setPref needs \"key\" and \"value\"";
            return false;
        }
        const std::string key = a["key"].get<std::string>();
        const Json& v = a["value"];
        if (v.is_number_integer()) PlayerPrefs::SetInt(key, v.get<int>());
        else if (v.is_number_float()) PlayerPrefs::SetFloat(key, v.get<float>());
        else if (v.is_string()) PlayerPrefs::SetString(key, v.get<std::string>());
        else if (v.is_boolean()) PlayerPrefs::SetString(key, v.get<bool>() ? "true" : "false");
        else {
            error = "setPref: the value must be an integer, a number or a string";
            return false;
        }
        return true;
    });
}

int runHeadless(const CommandLine& cl) {
    const std::string content = contentDirFor(cl);
    std::vector<std::string> buildList;
    std::string error;
    if (!readBuildList(content, buildList, error)) {
        std::cerr << "skyferry: " << error << "\n";
        return 2;
    }
    SceneManager::get().setContentDir(content);
    SceneManager::get().setBuildList(buildList);
    std::string first = !cl.scene.empty() ? cl.scene : (buildList.empty() ? std::string() : buildList[0]);
    if (first.empty() || !SceneManager::get().sceneExists(first)) {
        std::cerr << "skyferry: no scene named '" << first << "' in " << content << "/scenes\n";
        return 2;
    }
    if (!cl.logPath.empty() && !Log::setFile(cl.logPath)) {
        std::cerr << "skyferry: cannot write the log file " << cl.logPath << "\n";
        return 2;
    }
    PlayerPrefs::open(cl.prefsPath);
    registerPrefsScriptAction();

    int status = 0;
    {
        Engine engine(EngineOptions{content, cl.seed});
        if (!cl.scriptPath.empty()) {
            auto runner = std::make_unique<ScriptRunner>();
            if (!runner->loadFile(cl.scriptPath, error)) {
                std::cerr << "skyferry: " << error << "\n";
                return 2;
            }
            engine.addSystem(std::move(runner));
        }
        if (!cl.telemetryPath.empty()) {
            auto telemetry = std::make_unique<FlightTelemetry>();
            if (!telemetry->open(cl.telemetryPath, error)) {
                std::cerr << "skyferry: " << error << "\n";
                return 2;
            }
            engine.addSystem(std::move(telemetry));
        }
        if (engine.loadFirstScene(first)) {
            const double seconds = cl.seconds.value_or(10.0);
            const long frames = static_cast<long>(std::ceil(seconds / cl.frameDt - 1e-9));
            for (long i = 0; i < frames; ++i)
                if (!engine.runFrame(cl.frameDt)) break;
        }
        if (!cl.dumpPath.empty() && !SceneDump::writeFile(cl.dumpPath, error)) {
            std::cerr << "skyferry: " << error << "\n";
            if (engine.exitStatus() == 0) status = 1;
        }
        if (engine.exitStatus() != 0) status = engine.exitStatus();
    }
    PlayerPrefs::close();
    Log::setFile("");
    return status;
}

}  // namespace
}  // namespace sky

int main(int argc, char** argv) {
    using namespace sky;
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    if (!cl.parse(args, error)) {
        std::cerr << "skyferry: " << error << "\n";
        return 2;
    }
    if (cl.help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    if (cl.prefsCommand) return runPrefsCli(cl.prefsArgs, std::cout, std::cerr);
    if (!cl.headless) return runWindow(cl);
    return runHeadless(cl);
}
