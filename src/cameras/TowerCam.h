#pragma once
// The tower viewpoint: it stays where it stood at the first frame (though
// it is a child of the aircraft) and turns to follow it, with an optional
// zoom axis on its own field of view.
#include <string>

#include "flight/AircraftCamera.h"
#include "shared/Vector3.h"

namespace sky {

class Aircraft;

class TowerCam : public AircraftCamera {
public:
    std::string ZoomInputAxis;  // platform axis; empty: no zoom
    float ZoomSpeed = 100;      // degrees of field of view per second at full axis
    float MinFOV = 1;
    float MaxFOV = 179;
    Aircraft* TargetAeroplane = nullptr;
    Vector3 IntitialWorldPosition;  // recorded at the first frame

    void Start() override;
    void LateUpdate() override;

    static void Describe(TypeInfo<TowerCam>& t);
};

}  // namespace sky
