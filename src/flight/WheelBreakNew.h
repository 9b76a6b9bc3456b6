#pragma once
// Brake of one wheel of the arcade aeroplane. All such wheels share one flag
// for the whole process: while it is set every one of them brakes with
// BrakeTorque, while it is clear none does. The cockpit's brake button and
// the level controller's stop set and clear it through any instance
// (normally myScript); each wheel picks it up in its next frame.
#include "engine/scene/TypeInfo.h"

namespace sky {

class WheelCollider;

class WheelBreakNew : public Component {
public:
    static WheelBreakNew* myScript;  // the newest instance
    static bool Is_BreakPressing;    // the shared flag; survives scene loads

    float BrakeTorque = 10000;       // N m while the flag is set
    WheelCollider* Wheel = nullptr;  // the wheel on this object, found at start

    void Apply_Break() { Is_BreakPressing = true; }
    void Remove_Break() { Is_BreakPressing = false; }

    void Start() override;
    void Update() override;

    static void Describe(TypeInfo<WheelBreakNew>& t);
};

}  // namespace sky
