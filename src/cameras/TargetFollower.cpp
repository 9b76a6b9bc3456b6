#include "cameras/TargetFollower.h"

#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace sky {

namespace {

// Scene fields hold plain pointers, and a destroyed object's memory goes at
// the end of its frame. Before touching the target we make sure it is still
// one of the loaded objects; a rig whose target went away treats it as lost.
bool isLoadedObject(const GameObject* object) {
    if (!object) return false;
    for (Scene* scene : SceneManager::get().loadedScenes()) {
        for (const auto& o : scene->objects())
            if (o.get() == object) return !o->isDestroyed();
    }
    return false;
}

}  // namespace

void TargetFollower::Start() {
    if (m_AutoTargetPlayer) FindAndTargetPlayer();
    if (m_Target && !targetBody) targetBody = m_Target->GetComponent<Rigidbody>();
}

void TargetFollower::FixedUpdate() {
    step(UpdateType::FixedUpdate);
}
void TargetFollower::LateUpdate() {
    step(UpdateType::LateUpdate);
}
void TargetFollower::ManualUpdate() {
    step(UpdateType::ManualUpdate);
}

void TargetFollower::step(UpdateType moment) {
    if (m_Target && !isLoadedObject(m_Target)) {
        m_Target = nullptr;
        targetBody = nullptr;
    }
    if (m_AutoTargetPlayer && (!m_Target || !m_Target->activeInHierarchy())) FindAndTargetPlayer();
    if (moment == m_UpdateType) FollowTarget(Time::deltaTime());
}

void TargetFollower::SetTarget(GameObject* newTarget) {
    m_Target = newTarget;
    targetBody = newTarget ? newTarget->GetComponent<Rigidbody>() : nullptr;
}

void TargetFollower::FindAndTargetPlayer() {
    GameObject* player = GameObject::FindWithTag("Player");
    if (!player) return;
    Log::debug(player->name());
    SetTarget(player);
}

}  // namespace sky
