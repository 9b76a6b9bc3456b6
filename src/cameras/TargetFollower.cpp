#include "cameras/TargetFollower.h"

#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace sky {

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
    // A destroyed target is forgotten by the scene (its field nulled) when it
    // goes, and so is one in a scene that unloads; until then it says so.
    if (m_Target && m_Target->isDestroyed()) {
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
