/*
 * Turns a fixed viewpoint towards the aircraft each frame, applies zoom to its own camera, then
 * passes pose and lens to the main camera. Start must run first, since it records the position
 * that LateUpdate restores.
 */
#include "cameras/TowerCam.h"

#include "cameras/MainCameraHandOff.h"
#include "engine/input/Input.h"
#include "engine/scene3d/Camera.h"
#include "engine/time/Time.h"
#include "flight/Aircraft.h"
#include "shared/Mathf.h"

namespace sky {

void TowerCam::Start() {
    TargetAeroplane = transform()->root()->gameObject()->GetComponent<Aircraft>();
    IntitialWorldPosition = transform()->position();
}

void TowerCam::LateUpdate() {
    if (!CameraActive || !TargetAeroplane) return;
    Transform* t = transform();
    // The parent aircraft carries this transform along, so it is put back before LookAt, which
    // works from the current position.
    t->setPosition(IntitialWorldPosition);
    t->LookAt(TargetAeroplane->transform()->position());
    Camera* own = GetComponent<Camera>();
    if (own) {
        if (!ZoomInputAxis.empty())
            own->fieldOfView -= Input::GetAxis(ZoomInputAxis) * ZoomSpeed * Time::deltaTime();
        // Clamped even without a zoom axis, so scene values obey the limits too. Full axis for
        // 0.02 s at speed 100 narrows the view by 2 degrees.
        own->fieldOfView = Mathf::Clamp(own->fieldOfView, MinFOV, MaxFOV);
    }
    MainCameraHandOff::place(own, t->position(), t->rotation());
}

void TowerCam::Describe(TypeInfo<TowerCam>& t) {
    DescribeCamera(t);
    t.field("ZoomInputAxis", &TowerCam::ZoomInputAxis)
        .field("ZoomSpeed", &TowerCam::ZoomSpeed)
        .field("MinFOV", &TowerCam::MinFOV)
        .field("MaxFOV", &TowerCam::MaxFOV)
        .field("TargetAeroplane", &TowerCam::TargetAeroplane)
        .field("IntitialWorldPosition", &TowerCam::IntitialWorldPosition);
}

SKY_COMPONENT(TowerCam)

}  // namespace sky
