/*
 * Serves both flight models by looking for the arcade controller first and falling back to the
 * rigid body.
 */
#include "flight/AirframeSpeed.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flight/AeroplaneController.h"

namespace sky {

bool AirframeSpeed::isArcade(const GameObject* plane) {
    return plane && plane->GetComponent<AeroplaneController>();
}

bool AirframeSpeed::forwardSpeed(const GameObject* plane, float& speed) {
    speed = 0;
    if (!plane) return false;
    if (const auto* c = plane->GetComponent<AeroplaneController>()) {
        speed = c->ForwardSpeed;
        return true;
    }
    const auto* body = plane->GetComponent<Rigidbody>();
    if (!body) return false;
    // Projecting onto the nose leaves sideslip out; moving backwards gives 0 but still returns
    // true, since the speed is known.
    const float along = Vector3::Dot(body->velocity(), plane->transform()->forward());
    speed = along > 0 ? along : 0.0f;
    return true;
}

}  // namespace sky
