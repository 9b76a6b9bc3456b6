#pragma once
// The build list and the loaded scenes. A load asked for during a frame
// takes effect at the end of that frame; an asynchronous load reads and
// builds the next scene over the following frames, reports progress 0..0.9,
// waits at 0.9 until activation is allowed, then switches and reports 1.
//
//   frame N     LoadSceneAsync("Menu")      progress 0
//   end of N+1  file read and parsed         progress 0.45
//   end of N+2  objects built (not awake)    progress 0.9
//   end of M>N+2, once allowSceneActivation  the switch: progress 1, isDone
//
// A background load that cannot complete (no such scene, a bad file) is not
// fatal: the operation ends `failed` with the reason in `error`, the scene
// that asked stays, and it decides where to go (the loading scene falls back
// to the menu).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/Scene.h"

namespace sky {

struct AsyncLoad {
    std::string sceneName;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
    std::string error;  // why it failed
};

class SceneManager {
public:
    static SceneManager& get();

    // Where scene files live: <contentDir>/scenes/<name>.json.
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }
    const std::string& contentDir() const { return contentDir_; }
    void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view name) const;
    // A scene made by code instead of a file (tests, benchmarks).
    void registerBuilder(std::string name, std::function<bool(Scene&, std::string& error)> build);
    bool sceneExists(std::string_view name) const;

    // Game-facing calls.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
    Scene* activeScene() const { return active_.get(); }
    std::string activeSceneName() const { return active_ ? active_->name() : std::string(); }
    Scene& persistentScene() { return *persistent_; }
    // The active scene, then the one that survives loads.
    const std::vector<Scene*>& loadedScenes() const { return loaded_; }

    // Engine side. Loads at once (start-up); false with `error` on a bad scene.
    bool loadNow(std::string_view name, std::string& error);
    // End of frame: applies a pending load and advances an asynchronous one.
    bool endOfFrame(std::string& error);
    bool loadPending() const { return !pendingName_.empty() || async_ != nullptr; }
    void unloadAll();
    // Called after each switch, with the new scene (systems reset per-scene state).
    void onSceneLoaded(std::function<void(Scene&)> fn) { loadedHooks_.push_back(std::move(fn)); }

private:
    SceneManager();
    bool build(std::string_view name, Scene& into, std::string& error);
    void activate(std::unique_ptr<Scene> scene);

    std::string contentDir_ = "content";
    std::vector<std::string> buildList_;
    std::vector<std::pair<std::string, std::function<bool(Scene&, std::string&)>>> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingName_;
    std::shared_ptr<AsyncLoad> async_;
    std::unique_ptr<Scene> asyncScene_;
    JsonDoc asyncDoc_;
    bool asyncFromCode_ = false;
    int asyncStage_ = 0;
    std::vector<std::function<void(Scene&)>> loadedHooks_;
    std::vector<Scene*> loaded_;  // kept up to date so the frame never allocates for it
    void refreshLoaded();
    void failAsync(std::string& error);
};

}  // namespace sky
