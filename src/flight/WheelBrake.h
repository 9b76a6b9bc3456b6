#pragma once
// Brake of one wheel of a wing-element aircraft. All such wheels share one
// flag for the whole process; while it is set each brakes with BrakeTorque.
// The cockpit panel's brake button sets and clears it through any instance.
#include "controls/InputController.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class WheelCollider;

class WheelBrake : public Component {
public:
    static WheelBrake* myScript;   // set at the first frame
    static bool Is_BreakPressing;  // the shared flag; survives scene loads

    float BrakeTorque = 10000;   // N m while the flag is set
    InputController Controller;  // read every frame; the flag alone decides the torque
    WheelCollider* Wheel = nullptr;

    void Apply_Break() { Is_BreakPressing = true; }
    void Remove_Break() { Is_BreakPressing = false; }

    void Start() override;
    void Update() override;
    void OnDestroy() override {
        if (myScript == this) myScript = nullptr;
    }

    static void Describe(TypeInfo<WheelBrake>& t);
};

}  // namespace sky
