/*
 * Start turns the configured angles into a step per frame, and Update applies that step.
 */
#include "mission/rotateComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace sky {

void rotateComponent::Describe(TypeInfo<rotateComponent>& t) {
    t.field("xx", &rotateComponent::xx)
        .field("yy", &rotateComponent::yy)
        .field("zz", &rotateComponent::zz)
        .field("speed", &rotateComponent::speed);
}

void rotateComponent::Start() {
    // With speed 60 and a first frame of 0.02 s, k is 1.2, so a yy of 1 turns 1.2 degrees a frame.
    const float k = speed * Time::deltaTime();
    xx *= k;
    yy *= k;
    zz *= k;
}

void rotateComponent::Update() {
    transform()->Rotate(step_.of(Vector3(xx, yy, zz)));
}

SKY_COMPONENT(rotateComponent)

}  // namespace sky
