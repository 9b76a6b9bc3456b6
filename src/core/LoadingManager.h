#pragma once
// The loading scene: every change between the menu and a flight passes
// through it. It waits 2 s, then loads the scene named in SceneName ("" means
// "Menu") in the background and lets it take over once the load reports
// 0.89, so the bar and its caption reach at least 89 % before the switch.
// A target that cannot load ends on the menu with one logged error; only a
// menu that cannot load either ends the run.
//
// SceneName lives in memory for the whole process: whoever leaves a scene
// sets it and loads "Loading" (LoadThroughLoading does both).
#include <memory>
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

struct AsyncLoad;
class LoadingProgressBar;
class Text;

class LoadingManager : public Component {
public:
    static constexpr float kWaitSeconds = 2.0f;
    static constexpr float kActivateAt = 0.89f;
    static constexpr const char* kMenu = "Menu";
    static constexpr const char* kLoading = "Loading";

    static LoadingManager* myScript;
    static inline std::string SceneName;  // scene the loading scene opens; empty means "Menu"

    std::shared_ptr<AsyncLoad> AsyncOp;
    bool Is_ReadyToLoad = false;
    Text* Text_Loading = nullptr;
    float LoadingPer = 0;  // whole percent
    LoadingProgressBar* ProgressBar = nullptr;

    // SceneName := scene, then the loading scene opens at the end of this
    // frame. False (and a logged error; the scene stays) without a loading scene.
    static bool LoadThroughLoading(const std::string& scene);

    void Start() override;
    void Update() override;
    void LoadNextScene();

    static void Describe(TypeInfo<LoadingManager>& t);

private:
    std::string target_;
    void setPercent(float percent);
};

}  // namespace sky
