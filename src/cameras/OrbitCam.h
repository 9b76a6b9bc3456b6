#pragma once
// The orbit / chase viewpoint: the main camera sits behind the aircraft on
// its flat heading (turned by CameraAngle), shifted along world x and y, and
// looks at it. The level controller and the crash check swing it for the
// end-of-flight shots by writing CameraXOffset / CameraYOffset through
// myScript and then switch it off.
#include "flight/AircraftCamera.h"
#include "shared/Vector3.h"

namespace sky {

class Aircraft;

class OrbitCam : public AircraftCamera {
public:
    // The orbit view of the current aircraft: set at its first frame, so a
    // view under an inactive template never claims it.
    static OrbitCam* myScript;

    float CameraZOffset = 10;             // metres along the turned flat heading
    float CameraYOffset = 2;              // metres along world up
    float CameraXOffset = 2;              // metres along world x
    float CameraAngle = 180;              // degrees about world up; 180 is behind
    Aircraft* TargetAeroplane = nullptr;  // the aircraft on the root, found at the first frame

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Where the main camera goes for an aircraft at `position` facing `forward`.
    Vector3 CameraPoint(Vector3 position, Vector3 forward) const;

    static void Describe(TypeInfo<OrbitCam>& t);
};

}  // namespace sky
