/*
 * Keeps one active and one persistent scene and swaps the active one on request. The LoadScene
 * calls only note what is wanted; endOfFrame carries it out. A plain load builds and activates in
 * one go, while an asynchronous one moves through parse, build and activation a stage per call and
 * reports through a shared AsyncLoad handle. Both end in activate, which retires the old scene and
 * wakes the new. A registered function takes precedence over a JSON file of the same name.
 */
#include "engine/scene/SceneManager.h"

#include <filesystem>

#include "engine/log/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/time/Time.h"

namespace sky {

SceneManager& SceneManager::get() {
    static SceneManager m;
    return m;
}

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) { refreshLoaded(); }

// The first match wins; -1 means the scene is not in the list.
int SceneManager::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

// Registering a name again replaces its function, so a name has one entry at most.
void SceneManager::registerBuilder(std::string name, std::function<bool(Scene&, std::string&)> build) {
    for (auto& [n, b] : builders_) {
        if (n == name) {
            b = std::move(build);
            return;
        }
    }
    builders_.emplace_back(std::move(name), std::move(build));
}

// A registered scene needs no file. Otherwise a name with a slash or two dots in a row, such as
// a/b, counts as missing before the disk is asked.
bool SceneManager::sceneExists(std::string_view name) const {
    for (auto& [n, b] : builders_)
        if (n == name) return true;
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return false;
    return std::filesystem::exists(contentDir_ + "/scenes/" + std::string(name) + ".json");
}

// The list holds bare pointers, so this must run after every change of active_.
void SceneManager::refreshLoaded() {
    loaded_.clear();
    if (active_) loaded_.push_back(active_.get());
    loaded_.push_back(persistent_.get());
}

// A second call before endOfFrame replaces the first, and an empty name requests nothing.
void SceneManager::LoadScene(std::string_view name) { pendingName_ = std::string(name); }

void SceneManager::LoadScene(int index) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        Log::error("LoadScene: no scene at list position " + std::to_string(index));
        return;
    }
    LoadScene(buildList_[static_cast<std::size_t>(index)]);
}

// Starts over at stage 0 and drops a scene that an earlier request had built but not activated.
std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    async_ = std::make_shared<AsyncLoad>();
    async_->sceneName = std::string(name);
    asyncScene_.reset();
    asyncStage_ = 0;
    return async_;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int index) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        Log::error("LoadSceneAsync: no scene at list position " + std::to_string(index));
        auto failed = std::make_shared<AsyncLoad>();
        failed->failed = true;
        failed->error = "no scene at list position " + std::to_string(index);
        return failed;
    }
    return LoadSceneAsync(buildList_[static_cast<std::size_t>(index)]);
}

bool SceneManager::build(std::string_view name, Scene& into, std::string& error) {
    into.setBuildIndex(buildIndexOf(name));
    for (auto& [n, b] : builders_) {
        if (n == name) {
            into.setBuilding(true);
            bool ok = b(into, error);
            into.setBuilding(false);
            return ok;
        }
    }
    if (!sceneExists(name)) {
        error = "no scene named '" + std::string(name) + "'";
        return false;
    }
    return SceneLoader::loadFile(contentDir_ + "/scenes/" + std::string(name) + ".json", into, error);
}

// The order matters: the old scene is torn down while it is still active_, and loaded_ is renewed
// before any Awake runs, so woken code finds the new scene listed. The hooks come last, after both
// scenes were woken.
void SceneManager::activate(std::unique_ptr<Scene> scene) {
    // What survives the load must not keep pointers into the scene that goes.
    if (active_) persistent_->forgetReferences(active_->everything());
    if (active_) active_->unloadAll();
    active_.reset();
    active_ = std::move(scene);
    refreshLoaded();
    Time::clock().levelLoadTime = Time::clock().time;
    active_->awakeAll();
    persistent_->awakeAll();  // objects the new scene handed over while it was built
    for (auto& hook : loadedHooks_) hook(*active_);
}

// The new scene is built in full before the old one is touched, so a failed build leaves the
// current scene active.
bool SceneManager::loadNow(std::string_view name, std::string& error) {
    auto scene = std::make_unique<Scene>(std::string(name));
    if (!build(name, *scene, error)) return false;
    activate(std::move(scene));
    return true;
}

// Returns false only for a failed plain load; an asynchronous failure goes to the handle instead.
bool SceneManager::endOfFrame(std::string& error) {
    if (!pendingName_.empty()) {
        std::string name = std::move(pendingName_);
        // Cleared before the load, so a LoadScene call made from an Awake is kept for the next
        // endOfFrame.
        pendingName_.clear();
        if (!loadNow(name, error)) return false;
    }
    if (!async_) return true;
    AsyncLoad& op = *async_;
    const std::string label = contentDir_ + "/scenes/" + op.sceneName + ".json";
    // One stage per call, so progress goes 0.45, 0.9, 1.0 over three calls at the least.
    switch (asyncStage_) {
        case 0: {  // read and parse the file (code-built scenes skip this)
            asyncFromCode_ = false;
            for (auto& [n, b] : builders_) asyncFromCode_ = asyncFromCode_ || n == op.sceneName;
            if (!asyncFromCode_) {
                if (!sceneExists(op.sceneName)) {
                    error = "no scene named '" + op.sceneName + "'";
                } else if (SceneLoader::parseFile(label, asyncDoc_, error)) {
                    // Failure is told below by a non-empty error, so any text the caller left
                    // there must go.
                    error.clear();
                }
                if (!error.empty()) {
                    failAsync(error);
                    return true;
                }
            }
            op.progress = 0.45f;
            asyncStage_ = 1;
            return true;
        }
        case 1: {  // build every object, not yet awake
            asyncScene_ = std::make_unique<Scene>(op.sceneName);
            asyncScene_->setBuildIndex(buildIndexOf(op.sceneName));
            bool ok = asyncFromCode_ ? build(op.sceneName, *asyncScene_, error)
                                     : SceneLoader::build(asyncDoc_, label, *asyncScene_, error);
            asyncDoc_.clear();
            if (!ok) {
                failAsync(error);
                return true;
            }
            op.progress = 0.9f;
            asyncStage_ = 2;
            return true;
        }
        case 2:
            // The built scene waits unwoken, with progress at 0.9, while the old one stays active.
            if (!op.allowSceneActivation) return true;
            activate(std::move(asyncScene_));
            op.progress = 1.0f;
            op.isDone = true;
            async_.reset();
            asyncStage_ = 0;
            return true;
    }
    return true;
}

// Fills in the handle before letting go of it, as the requester may still hold it. Leaves error
// empty, since endOfFrame then returns true.
void SceneManager::failAsync(std::string& error) {
    async_->failed = true;
    async_->error = std::move(error);
    error.clear();
    asyncScene_.reset();
    asyncDoc_.clear();
    async_.reset();
    asyncStage_ = 0;
}

void SceneManager::unloadAll() {
    if (active_) active_->unloadAll();
    active_.reset();
    // Takes the freed scene out of loaded_ before the persistent scene's OnDestroy calls run.
    refreshLoaded();
    persistent_->unloadAll();
    pendingName_.clear();
    async_.reset();
    asyncScene_.reset();
}

}  // namespace sky
