/*
 * Flies the main camera along a straight level line beside the aircraft. Activation and the timer
 * both go through reposition, which takes a fresh position and velocity from the aircraft; between
 * those moments FixedUpdate only integrates that stored velocity and aims at the aircraft's
 * current position.
 */
#include "cameras/VelocityCam.h"

#include "cameras/MainCameraHandOff.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/time/Time.h"
#include "flight/Aircraft.h"

namespace sky {

void VelocityCam::Start() {
    if (Camera* own = GetComponent<Camera>()) own->setEnabled(false);
    aircraft();
}

Aircraft* VelocityCam::aircraft() {
    // The aircraft may switch this view on before this view's own first
    // frame, so the lookup also happens on demand.
    if (!TargetAeroplane) TargetAeroplane = transform()->root()->gameObject()->GetComponent<Aircraft>();
    return TargetAeroplane;
}

void VelocityCam::OnCameraEnabled() {
    reposition();
}

void VelocityCam::reposition() {
    Aircraft* plane = aircraft();
    if (!plane) return;
    // The offset is not turned with the aircraft: the default always adds 10 to x, 10 to y and 20
    // to z, whatever the heading.
    CurrentPosition = plane->transform()->position() + StartOffset;
    Vector3 v;
    // Without a body the velocity stays at its default and the camera does not follow the
    // aircraft's motion.
    if (auto* body = plane->GetComponent<Rigidbody>()) v = body->velocity();
    Velocity = Vector3(v.x, 0, v.z);
    CurrentTime = 0;
}

void VelocityCam::FixedUpdate() {
    if (!CameraActive || !aircraft()) return;
    // Checked before the step, so a new pass already moves in the same physics step.
    if (CurrentTime > ResetTimeSeconds) reposition();
    const float step = Time::deltaTime();
    CurrentTime += step;
    CurrentPosition += Velocity * step;
    MainCameraHandOff::placeLookingAt(GetComponent<Camera>(), CurrentPosition,
                                      TargetAeroplane->transform()->position());
}

void VelocityCam::Describe(TypeInfo<VelocityCam>& t) {
    DescribeCamera(t);
    t.field("StartOffset", &VelocityCam::StartOffset)
        .field("ResetTimeSeconds", &VelocityCam::ResetTimeSeconds)
        .field("TargetAeroplane", &VelocityCam::TargetAeroplane)
        .field("CurrentPosition", &VelocityCam::CurrentPosition)
        .field("Velocity", &VelocityCam::Velocity)
        .field("CurrentTime", &VelocityCam::CurrentTime);
}

SKY_COMPONENT(VelocityCam)

}  // namespace sky
