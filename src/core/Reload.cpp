/*
 * Looks up the active scene's name and asks the scene manager to load that scene again.
 */
#include "core/Reload.h"

#include "engine/scene/SceneManager.h"

namespace sky {

void Reload::Describe(TypeInfo<Reload>& t) {
    t.operation("Call_Reload", &Reload::Call_Reload);
}

void Reload::Call_Reload() {
    SceneManager::get().LoadScene(SceneManager::get().activeSceneName());
}

SKY_COMPONENT(Reload)

}  // namespace sky
