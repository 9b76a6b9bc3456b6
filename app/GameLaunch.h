#pragma once
// What every way of running the game does before its first frame, headless
// or in a window: find the content, read the build list, check the first
// scene, open the log file, and let scripts seed preferences.
#include <string>
#include <vector>

#include "CommandLine.h"

namespace sky {

class Engine;

struct LaunchPlan {
    std::string contentDir;
    std::vector<std::string> buildList;
    std::string firstScene;
};

// --content, else $SKYFERRY_CONTENT, else the installed content.
std::string contentDirFor(const CommandLine& cl);
// The scenes in list order: <content>/build-list.json, position 0 first.
bool readBuildList(const std::string& contentDir, std::vector<std::string>& names, std::string& error);
// Sets up the scene manager for the run. False with a one-line `error`
// (the caller exits with status 2).
bool prepareLaunch(const CommandLine& cl, LaunchPlan& plan, std::string& error);
// The ad networks' settings: <content>/ads.json, the desktop settings' "ads",
// then --ads. False with a one-line `error` when --ads is bad.
bool loadAdSettings(const std::string& contentDir, const std::string& adsJson, std::string& error);
// The script action "setPref", so a script may seed progress.
void registerPrefsScriptAction();
// The run's own systems, in a window as headless: the --script player and
// the --telemetry recorder. False with a one-line `error` (exit status 2).
bool addRunSystems(Engine& engine, const CommandLine& cl, std::string& error);
// --dump: every object and field, written when the run ends. True when not asked for.
bool writeRunDump(const CommandLine& cl, std::string& error);

}  // namespace sky
