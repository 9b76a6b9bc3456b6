/*
 * Opens the scene named in its data as soon as the component starts.
 */
#include "sound/StartSceneLoader.h"

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"

namespace sky {

void StartSceneLoader::Describe(TypeInfo<StartSceneLoader>& t) {
    t.field("SceneName", &StartSceneLoader::SceneName).validate([](const StartSceneLoader& s) -> std::string {
        return s.SceneName.empty() ? "SceneName must name the scene to open" : std::string();
    });
}

void StartSceneLoader::Start() {
    // Checked first so that a wrong name leaves the current scene in place with an error in the
    // log.
    if (!SceneManager::get().sceneExists(SceneName)) {
        Log::error("StartSceneLoader: no scene named '" + SceneName + "'");
        return;
    }
    SceneManager::get().LoadScene(SceneName);
}

SKY_COMPONENT(StartSceneLoader)

}  // namespace sky
