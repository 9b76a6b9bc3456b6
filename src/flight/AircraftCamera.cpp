/*
 * Turns activation requests into hook calls, setting CameraActive before the hook runs.
 */
#include "flight/AircraftCamera.h"

namespace sky {

void AircraftCamera::SetCameraActive(bool active) {
    if (CameraActive == active) return;
    CameraActive = active;
    if (active)
        OnCameraEnabled();
    else
        OnCameraDisabled();
}

}  // namespace sky
