#include "flight/AttitudeIndicator.h"

#include "engine/scene/Transform.h"

namespace sky {

void AttitudeIndicator::Update() {
    Transform* t = transform();
    Vector3 flat = t->root()->forward();
    flat.y = 0;
    if (flat.sqrMagnitude() <= 0) return;  // nose straight up or down: keep the last attitude
    t->setRotation(Quaternion::LookRotation(flat.normalized(), Vector3::up()));
    Vector3 e = t->localEulerAngles();
    e.x = -e.x;
    t->setLocalEulerAngles(e);
}

SKY_COMPONENT(AttitudeIndicator)

}  // namespace sky
