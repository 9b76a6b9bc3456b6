/*
 * Carries out the start-up steps that windowed and headless runs share. prepareLaunch comes first:
 * it settles the content folder, reads the build list, hands both to the SceneManager, checks the
 * first scene, then sets the clock, the log and the ad settings. The callers next open the
 * preferences, register the setPref action and build an Engine, to which addRunSystems attaches
 * the script player and the flight recorder. writeRunDump follows the last frame, while the engine
 * still exists. Steps that can fail return false and leave the printing and the exit status to the
 * caller.
 */
#include "GameLaunch.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "core/FlightTelemetry.h"
#include "engine/ads/AdNetworkService.h"
#include "engine/log/Log.h"
#include "engine/log/PrintableLine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptRunner.h"
#include "engine/time/WallClock.h"

#ifndef SKY_CONTENT_DIR
// Used when the build defines no folder; being relative, it is looked up from the working
// directory.
#define SKY_CONTENT_DIR "content"
#endif

namespace sky {

std::string contentDirFor(const CommandLine& cl) {
    // An empty --content counts as not given and falls through to the environment.
    if (!cl.contentDir.empty()) return cl.contentDir;
    if (const char* env = std::getenv("SKYFERRY_CONTENT")) return env;
    return SKY_CONTENT_DIR;
}

// The scenes in list order: content/build-list.json, position 0 first.
bool readBuildList(const std::string& contentDir, std::vector<std::string>& names, std::string& error) {
    const std::string path = contentDir + "/build-list.json";
    std::string text;
    Json doc;
    // The parser runs only if the read succeeded, and whichever step failed has filled in error.
    if (!readInputFile(path, text, error) || !parseJsonInput(text, path, doc, error)) return false;
    // An empty list passes; prepareLaunch then accepts the run only if --scene names a scene.
    if (!doc.is_array()) {
        error = path + ": expected a JSON list of scene names";
        return false;
    }
    for (std::size_t i = 0; i < doc.size(); ++i) {
        if (!doc[i].is_string() || doc[i].get<std::string>().empty()) {
            error = path + ": entry " + std::to_string(i) + ": scene names must be non-empty strings";
            return false;
        }
        // Appends without clearing, so the caller must pass an empty vector. After a bad entry the
        // names before it are still in there.
        names.push_back(doc[i].get<std::string>());
    }
    return true;
}

void registerPrefsScriptAction() {
    // A script may seed progress before or during a run.
    ScriptActions::add("setPref", [](const Json& a, std::string& error) {
        // contains comes before each lookup because a const object must not be indexed with a key
        // it lacks.
        if (!a.contains("key") || !a["key"].is_string() || !a.contains("value")) {
            error = "setPref needs \"key\" and \"value\"";
            return false;
        }
        const std::string key = a["key"].get<std::string>();
        const Json& v = a["value"];
        int i = 0;
        float f = 0;
        // The JSON type decides the stored type: 5 becomes an int, 5.0 a float and "5" a string,
        // while true is stored as the text "true". Null, lists and objects are refused. If a
        // number does not convert, the action fails before anything is stored.
        if (v.is_number_integer()) {
            if (!jsonToInt(v, i, error)) return false;
            PlayerPrefs::SetInt(key, i);
        } else if (v.is_number_float()) {
            if (!jsonToFloat(v, f, error)) return false;
            PlayerPrefs::SetFloat(key, f);
        } else if (v.is_string())
            PlayerPrefs::SetString(key, v.get<std::string>());
        else if (v.is_boolean()) PlayerPrefs::SetString(key, v.get<bool>() ? "true" : "false");
        else {
            error = "setPref: the value must be an integer, a number or a string";
            return false;
        }
        return true;
    });
}

bool prepareLaunch(const CommandLine& cl, LaunchPlan& plan, std::string& error) {
    plan.contentDir = contentDirFor(cl);
    // readBuildList appends, so a plan used before would otherwise keep its old names.
    plan.buildList.clear();
    if (!readBuildList(plan.contentDir, plan.buildList, error)) return false;
    // The manager needs the folder and the list before sceneExists is asked below.
    SceneManager::get().setContentDir(plan.contentDir);
    SceneManager::get().setBuildList(plan.buildList);
    // --scene wins and need not be in the build list; it only has to exist. With neither an option
    // nor a list entry the name stays empty and is refused just below.
    plan.firstScene = !cl.scene.empty() ? cl.scene : (plan.buildList.empty() ? std::string() : plan.buildList[0]);
    if (plan.firstScene.empty() || !SceneManager::get().sceneExists(plan.firstScene)) {
        error = printableLine("no scene named '" + plan.firstScene + "' in " + plan.contentDir + "/scenes");
        return false;
    }
    if (cl.nowTicks) WallClock::startAt(*cl.nowTicks);
    Log::setVerbose(cl.verbose);
    // Verbosity and log file are set before loadAdSettings, which may already log warnings.
    if (!cl.logPath.empty() && !Log::setFile(cl.logPath)) {
        error = "cannot write the log file " + cl.logPath;
        return false;
    }
    return loadAdSettings(plan.contentDir, cl.adsJson, error);
}

bool loadAdSettings(const std::string& contentDir, const std::string& adsJson, std::string& error) {
    // The files' problems are warnings (their other entries still count);
    // the command line's are the caller's mistake and stop the run.
    std::vector<std::string> warnings;
    AdNetworkService::loadSettings(contentDir, warnings);
    for (const auto& w : warnings) Log::warning("ads: " + printableLine(w));
    if (adsJson.empty()) return true;
    Json doc;
    if (!parseJsonInput(adsJson, "--ads", doc, error)) return false;
    // --ads is applied to a copy that replaces the live settings only if it raised no warning, so
    // a bad option leaves what the files gave untouched.
    AdSettings next = AdNetworkService::settings();
    // The files' warnings are already logged; left in the list, they would make a correct --ads
    // fail.
    warnings.clear();
    next.apply(doc, "--ads", warnings);
    if (!warnings.empty()) {
        error = printableLine(warnings.front());
        return false;
    }
    AdNetworkService::settings() = std::move(next);
    return true;
}

// Each system is loaded or opened before the engine receives it, so one that failed never joins
// the run. An empty path means the option was not given.
bool addRunSystems(Engine& engine, const CommandLine& cl, std::string& error) {
    if (!cl.scriptPath.empty()) {
        auto runner = std::make_unique<ScriptRunner>();
        if (!runner->loadFile(cl.scriptPath, error)) return false;
        engine.addSystem(std::move(runner));
    }
    if (!cl.telemetryPath.empty()) {
        auto telemetry = std::make_unique<FlightTelemetry>();
        if (!telemetry->open(cl.telemetryPath, error)) return false;
        engine.addSystem(std::move(telemetry));
    }
    return true;
}

bool writeRunDump(const CommandLine& cl, std::string& error) {
    return cl.dumpPath.empty() || SceneDump::writeFile(cl.dumpPath, error);
}

}  // namespace sky
