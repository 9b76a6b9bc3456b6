#pragma once
// The fly-by viewpoint: on activation the camera is put ahead of the
// aircraft by StartOffset and then drifts along the aircraft's flat ground
// track at its speed at that moment, looking at it, until it jumps ahead
// again every ResetTimeSeconds. It runs in the physics step.
#include "flight/AircraftCamera.h"
#include "shared/Vector3.h"

namespace sky {

class Aircraft;

class VelocityCam : public AircraftCamera {
public:
    Vector3 StartOffset{10, 10, 20};  // world axes, from the aircraft
    float ResetTimeSeconds = 15;
    Aircraft* TargetAeroplane = nullptr;
    Vector3 CurrentPosition;
    Vector3 Velocity;
    float CurrentTime = 0;  // seconds since the last reposition

    void Start() override;
    void FixedUpdate() override;
    void OnCameraEnabled() override;

    static void Describe(TypeInfo<VelocityCam>& t);

private:
    void reposition();
    Aircraft* aircraft();
};

}  // namespace sky
