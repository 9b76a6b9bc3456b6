/*
 * Tips the lever from the rest rotation recorded in Start, so each frame's angle is absolute and
 * does not build on the last.
 */
#include "flight/ThrottleStick.h"

#include "engine/scene/Transform.h"

namespace sky {

void ThrottleStick::Start() {
    ThrottleAxis = ThrottleAxis.normalized();
    InitialRotation = transform()->localRotation();
}

void ThrottleStick::Update() {
    // With the default 15 degrees, an input of 0.4 tips the lever 6 degrees, and 1.5 is held to
    // 15.
    const float in = Mathf::Clamp(Controller.GetAxisInput(), 0.0f, 1.0f);
    transform()->setLocalRotation(InitialRotation *
                                  Quaternion::AngleAxis(in * MaxDeflectionDegrees, ThrottleAxis));
}

void ThrottleStick::Describe(TypeInfo<ThrottleStick>& t) {
    t.field("MaxDeflectionDegrees", &ThrottleStick::MaxDeflectionDegrees)
        .field("ThrottleAxis", &ThrottleStick::ThrottleAxis)
        .field("Controller", &ThrottleStick::Controller);
}

SKY_COMPONENT(ThrottleStick)

}  // namespace sky
