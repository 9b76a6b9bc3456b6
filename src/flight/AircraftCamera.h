#pragma once
// Base of the viewpoints an aircraft carries as children (orbit, tower,
// fly-by, cockpit). The aircraft keeps exactly one of them active; the
// active one drives the scene's main camera. It lives beside the aircraft
// root so the flight parts can see the list without knowing the cameras.
#include "engine/scene/TypeInfo.h"

namespace sky {

class AircraftCamera : public Component {
public:
    bool CameraActive = false;

    // Calls OnCameraEnabled / OnCameraDisabled only on a real change, so
    // re-activating the active view does not reset it.
    void SetCameraActive(bool active);

    virtual void OnCameraEnabled() {}
    virtual void OnCameraDisabled() {}

    // Fields and operations every viewpoint shares; subclasses call it from Describe.
    template <class T>
    static void DescribeCamera(TypeInfo<T>& t) {
        t.field("CameraActive", &AircraftCamera::CameraActive)
            .operation("SetCameraActive", &AircraftCamera::SetCameraActive);
    }
};

}  // namespace sky
