#pragma once
// The cockpit viewpoint with look-around: dragging the first pointer turns
// the view from its authored orientation, about the cockpit's own right and
// up axes, without limit; an optional zoom axis narrows the lens.
#include <string>

#include "flight/AircraftCamera.h"
#include "shared/Quaternion.h"
#include "shared/Vector2.h"

namespace sky {

class CockpitCam : public AircraftCamera {
public:
    std::string ZoomInputAxis;  // platform axis; empty: no zoom
    float LookXSpeed = 10;      // degrees of yaw per pixel-per-second of drag
    float LookYSpeed = -10;     // degrees of pitch per pixel-per-second (negative: drag up looks up)
    float ZoomSpeed = 100;
    float MinFOV = 1;
    float MaxFOV = 179;
    Quaternion startOrientation;  // local rotation at the first frame
    Vector2 lastMousePosition;    // pointer in the previous frame, pixels
    float yRotation = 0;          // degrees about the parent's up
    float xRotation = 0;          // degrees about the parent's right

    void Start() override;
    void LateUpdate() override;

    static void Describe(TypeInfo<CockpitCam>& t);
};

}  // namespace sky
