#pragma once
// How an aircraft viewpoint drives the scene's main camera: it places it,
// then lends it its own camera's lens (field of view, near and far planes).
// The viewpoints' own cameras are usually switched off and serve only as
// that lens setting.
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class Camera;

class MainCameraHandOff {
public:
    // Main camera at `position`, turned to look at `target` (world up as up).
    static void placeLookingAt(const Camera* own, Vector3 position, Vector3 target);
    static void place(const Camera* own, Vector3 position, Quaternion rotation);
    // Copies the lens of `own` to the main camera; nothing when either is
    // missing. A far plane the game holds (Camera::farClipPlaneHeld) stays.
    static void lend(const Camera* own);

private:
    static void lendTo(Camera* main, const Camera* own);
};

}  // namespace sky
