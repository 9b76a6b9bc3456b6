#pragma once
// What every way of running the game does before its first frame, headless
// or in a window: find the content, read the build list, check the first
// scene, open the log file, and let scripts seed preferences.
#include <string>
#include <vector>

#include "CommandLine.h"

namespace sky {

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
// The script action "setPref", so a script may seed progress.
void registerPrefsScriptAction();

}  // namespace sky
