/*
 * Carries out a scene change in steps spread over several frames. Start schedules LoadNextScene,
 * which begins a background load that may not activate yet, and Update polls that load until it
 * can take over or has failed. AsyncOp links the steps: while it is null Update does nothing, and
 * once Is_ReadyToLoad is set the polling ends.
 */
#include "core/LoadingManager.h"

#include "core/LoadingProgressBar.h"
#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"

namespace sky {

LoadingManager* LoadingManager::myScript = nullptr;

void LoadingManager::Describe(TypeInfo<LoadingManager>& t) {
    t.field("Is_ReadyToLoad", &LoadingManager::Is_ReadyToLoad)
        .field("Text_Loading", &LoadingManager::Text_Loading)
        .field("LoadingPer", &LoadingManager::LoadingPer)
        .field("ProgressBar", &LoadingManager::ProgressBar)
        .operation("LoadNextScene", &LoadingManager::LoadNextScene)
        .instance(&LoadingManager::myScript);
}

bool LoadingManager::LoadThroughLoading(const std::string& scene) {
    // Stored before the check below, so SceneName holds the new target even when false is
    // returned.
    SceneName = scene;
    if (!SceneManager::get().sceneExists(kLoading)) {
        Log::error("there is no scene \"Loading\" to open " + scene + " through; staying here");
        return false;
    }
    SceneManager::get().LoadScene(kLoading);
    return true;
}

void LoadingManager::setPercent(float percent) {
    LoadingPer = percent;
    if (ProgressBar) ProgressBar->mf_Percentage = percent;
}

void LoadingManager::Start() {
    if (Text_Loading) Text_Loading->text = "Loading ";
    Is_ReadyToLoad = false;
    setPercent(0);
    Invoke("LoadNextScene", kWaitSeconds);
}

void LoadingManager::LoadNextScene() {
    target_ = SceneName.empty() ? kMenu : SceneName;
    Is_ReadyToLoad = false;
    AsyncOp = SceneManager::get().LoadSceneAsync(target_);
    AsyncOp->allowSceneActivation = false;
}

void LoadingManager::Update() {
    if (!AsyncOp || Is_ReadyToLoad) return;
    if (AsyncOp->failed) {
        // Copied out first, because the reset gives up this reference to the load.
        const std::string why = AsyncOp->error;
        AsyncOp.reset();
        // Tested before the fallback, which would otherwise retry a failing menu without end.
        if (target_ == kMenu) {
            if (Engine* e = Engine::current()) e->fail("LoadingManager: the menu cannot load: " + why);
            return;
        }
        // Never a stuck bar: back to the menu, which always exists.
        Log::error("LoadingManager: \"" + target_ + "\" cannot load (" + why + "); opening the menu instead");
        SceneName = kMenu;
        setPercent(0);
        // Called directly, so the fallback starts without a second wait.
        LoadNextScene();
        return;
    }
    const float progress = AsyncOp->progress;
    if (progress >= kActivateAt) {
        AsyncOp->allowSceneActivation = true;
        Is_ReadyToLoad = true;
    }
    // The cast drops the fraction, so a progress of 0.457 shows as 45.
    setPercent(static_cast<float>(static_cast<int>(progress * 100.0f)));
}

SKY_COMPONENT(LoadingManager)

}  // namespace sky
