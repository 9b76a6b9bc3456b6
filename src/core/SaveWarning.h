#pragma once
// Tells the player, once a session, that progress is not being saved: when
// the preference file cannot be written (read-only, full disk) the store
// keeps the session's progress in memory, and this puts a banner across the
// top of the screen for a few seconds, above every page, in every scene.
#include "engine/scene/Engine.h"

namespace sky {

class GameObject;

class SaveWarning : public EngineSystem {
public:
    static constexpr const char* kText =
        "Progress cannot be saved: the save file cannot be written. It is kept until you quit.";
    static constexpr float kSeconds = 8.0f;  // real time on screen

    const char* name() const override { return "save warning"; }
    void endFrame() override;

private:
    void show();
    bool shown_ = false;
    float hideAt_ = 0;
    GameObject* banner_ = nullptr;
};

}  // namespace sky
