/*
 * Accumulates drag into two angles and rebuilds the view from them, then passes the pose and this
 * object's camera to MainCameraHandOff. Start must capture the authored rotation first, since
 * LateUpdate returns to it during a drag. While inactive, neither the angles nor the pointer
 * record change.
 */
#include "cameras/CockpitCam.h"

#include "cameras/MainCameraHandOff.h"
#include "cameras/ScreenPointer.h"
#include "engine/input/Input.h"
#include "engine/scene3d/Camera.h"
#include "engine/time/Time.h"
#include "shared/Mathf.h"

namespace sky {

void CockpitCam::Start() {
    if (Camera* own = GetComponent<Camera>()) own->setEnabled(false);
    startOrientation = transform()->localRotation();
    lastMousePosition = ScreenPointer::position();
    yRotation = 0;
    xRotation = 0;
}

void CockpitCam::LateUpdate() {
    if (!CameraActive) return;
    Transform* t = transform();
    const float dt = Time::deltaTime();
    Vector2 pointer = ScreenPointer::position();
    if (ScreenPointer::held()) {
        // A fresh press starts the drag where the finger lands, not from
        // wherever the last pointer was.
        Vector2 d = ScreenPointer::pressedThisFrame() ? Vector2() : pointer - lastMousePosition;
        // A 5-pixel drag in a 0.02 s frame at speed 10 adds 1 degree.
        yRotation += d.x * LookXSpeed * dt;
        xRotation += d.y * LookYSpeed * dt;
        // Starting again from the authored rotation and applying the totals keeps rounding and
        // roll from building up over many frames. Pitch goes first and yaw second, both about the
        // parent's axes, so the order matters.
        t->setLocalRotation(startOrientation);
        const Transform* parent = t->parent();
        Vector3 right = parent ? parent->right() : Vector3::right();
        Vector3 up = parent ? parent->up() : Vector3::up();
        t->setRotation(Quaternion::AngleAxis(xRotation, right) * t->rotation());
        t->setRotation(Quaternion::AngleAxis(yRotation, up) * t->rotation());
    }
    Camera* own = GetComponent<Camera>();
    if (own) {
        // The clamp below applies even without a zoom axis, so an authored field of view outside
        // the range is pulled in.
        if (!ZoomInputAxis.empty()) own->fieldOfView -= Input::GetAxis(ZoomInputAxis) * ZoomSpeed * dt;
        own->fieldOfView = Mathf::Clamp(own->fieldOfView, MinFOV, MaxFOV);
    }
    lastMousePosition = pointer;
    MainCameraHandOff::place(own, t->position(), t->rotation());
}

void CockpitCam::Describe(TypeInfo<CockpitCam>& t) {
    DescribeCamera(t);
    t.field("ZoomInputAxis", &CockpitCam::ZoomInputAxis)
        .field("LookXSpeed", &CockpitCam::LookXSpeed)
        .field("LookYSpeed", &CockpitCam::LookYSpeed)
        .field("ZoomSpeed", &CockpitCam::ZoomSpeed)
        .field("MinFOV", &CockpitCam::MinFOV)
        .field("MaxFOV", &CockpitCam::MaxFOV)
        .field("startOrientation", &CockpitCam::startOrientation)
        .field("lastMousePosition", &CockpitCam::lastMousePosition)
        .field("yRotation", &CockpitCam::yRotation)
        .field("xRotation", &CockpitCam::xRotation);
}

SKY_COMPONENT(CockpitCam)

}  // namespace sky
