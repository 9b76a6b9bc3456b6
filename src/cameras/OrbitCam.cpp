/*
 * Drives the main camera from an aircraft's root. Start switches off the view's own camera, claims
 * myScript and finds the aircraft; after that LateUpdate computes a point from the aircraft's pose
 * each frame and hands it to MainCameraHandOff. Nothing moves while CameraActive is off or the
 * root has no Aircraft.
 */
#include "cameras/OrbitCam.h"

#include "cameras/MainCameraHandOff.h"
#include "engine/scene3d/Camera.h"
#include "flight/Aircraft.h"
#include "shared/Quaternion.h"

namespace sky {

OrbitCam* OrbitCam::myScript = nullptr;

void OrbitCam::Start() {
    // Its own camera only carries the lens settings for the main camera.
    if (Camera* own = GetComponent<Camera>()) own->setEnabled(false);
    myScript = this;
    TargetAeroplane = transform()->root()->gameObject()->GetComponent<Aircraft>();
}

void OrbitCam::OnDestroy() {
    // A later view may have claimed the pointer since, and its claim must survive this one's end.
    if (myScript == this) myScript = nullptr;
}

Vector3 OrbitCam::CameraPoint(Vector3 position, Vector3 forward) const {
    Vector3 flat(forward.x, 0, forward.z);
    // Dropping y first keeps climbs and dives from changing the distance. Facing +z with the
    // defaults, the half turn gives (0, 0, -1), so the camera sits at (2, 2, -10) from the
    // aircraft.
    flat = Quaternion::AngleAxis(CameraAngle, Vector3::up()) * flat.normalized();
    return position + flat * CameraZOffset + Vector3(1, 0, 0) * CameraXOffset +
           Vector3(0, 1, 0) * CameraYOffset;
}

void OrbitCam::LateUpdate() {
    if (!CameraActive || !TargetAeroplane) return;
    const Transform* plane = TargetAeroplane->transform();
    Vector3 at = plane->position();
    MainCameraHandOff::placeLookingAt(GetComponent<Camera>(), CameraPoint(at, plane->forward()), at);
}

void OrbitCam::Describe(TypeInfo<OrbitCam>& t) {
    DescribeCamera(t);
    t.field("CameraZOffset", &OrbitCam::CameraZOffset)
        .field("CameraYOffset", &OrbitCam::CameraYOffset)
        .field("CameraXOffset", &OrbitCam::CameraXOffset)
        .field("CameraAngle", &OrbitCam::CameraAngle)
        .field("TargetAeroplane", &OrbitCam::TargetAeroplane);
}

SKY_COMPONENT(OrbitCam)

}  // namespace sky
