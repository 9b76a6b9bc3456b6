#include "cameras/MainCameraHandOff.h"

#include "engine/scene/GameObject.h"
#include "engine/scene3d/Camera.h"

namespace sky {

void MainCameraHandOff::placeLookingAt(const Camera* own, Vector3 position, Vector3 target) {
    Camera* main = Camera::main();
    if (!main) return;
    Transform* t = main->transform();
    t->setPosition(position);
    t->LookAt(target);
    lendTo(main, own);
}

void MainCameraHandOff::place(const Camera* own, Vector3 position, Quaternion rotation) {
    Camera* main = Camera::main();
    if (!main) return;
    main->transform()->setPositionAndRotation(position, rotation);
    lendTo(main, own);
}

void MainCameraHandOff::lend(const Camera* own) {
    lendTo(Camera::main(), own);
}

// Placing the main camera does not change which camera is main, so the one
// just placed is lent to without a second search.
void MainCameraHandOff::lendTo(Camera* main, const Camera* own) {
    if (!main || !own || main == own) return;
    main->fieldOfView = own->fieldOfView;
    main->nearClipPlane = own->nearClipPlane;
    // The flight's own far plane (by altitude) wins over the viewpoint's.
    if (!main->farClipPlaneHeld) main->farClipPlane = own->farClipPlane;
}

}  // namespace sky
