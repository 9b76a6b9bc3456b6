/*
 * Steers by rotating this object away from its rest rotation. Start brings the axes to unit length
 * and records the rest rotation. Update builds each frame's rotation from that rest, not from the
 * previous frame, so deflections do not add up.
 */
#include "flight/SteerableNosewheel.h"

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"

namespace sky {

void SteerableNosewheel::Start() {
    SteerAxis = SteerAxis.normalized();
    ModelRotationAxis = ModelRotationAxis.normalized();
    InitialRotation = transform()->localRotation();
    if (Model) InitialModelRotation = Model->transform()->localRotation();
}

void SteerableNosewheel::Update() {
    const float in = InputController::onPhone() ? Input::acceleration().x : Controller.GetAxisInput();
    // With the default 30 degrees, an input of 0.5 steers 15 degrees and -1 steers -30.
    steer = in * MaxDeflectionDegrees;
    transform()->setLocalRotation(InitialRotation * Quaternion::AngleAxis(steer, SteerAxis));
}

void SteerableNosewheel::Describe(TypeInfo<SteerableNosewheel>& t) {
    t.field("MaxDeflectionDegrees", &SteerableNosewheel::MaxDeflectionDegrees)
        .field("SteerAxis", &SteerableNosewheel::SteerAxis)
        .field("Model", &SteerableNosewheel::Model)
        .field("ModelRotationAxis", &SteerableNosewheel::ModelRotationAxis)
        .field("Controller", &SteerableNosewheel::Controller)
        .field("steer", &SteerableNosewheel::steer);
}

SKY_COMPONENT(SteerableNosewheel)

}  // namespace sky
