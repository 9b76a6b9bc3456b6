/*
 * Carries a static brake flag to the wheel collider on this object. Apply_Break, Remove_Break or
 * the registered property change the flag, and each instance's Update then writes its own torque.
 * Start clears the flag for every wheel, not just for the one starting.
 */
#include "flight/WheelBrake.h"

#include "engine/physics/WheelCollider.h"

namespace sky {

WheelBrake* WheelBrake::myScript = nullptr;
bool WheelBrake::Is_BreakPressing = false;

void WheelBrake::Start() {
    myScript = this;
    // A freshly placed aircraft starts with its brakes off, whatever the last one left.
    Is_BreakPressing = false;
    Wheel = GetComponent<WheelCollider>();
}

void WheelBrake::Update() {
    Controller.GetButton();
    if (!Wheel) return;
    // Written every frame, so clearing the flag is enough to release the wheel.
    Wheel->brakeTorque = Is_BreakPressing ? BrakeTorque : 0.0f;
}

// The flag is static, so it is registered through accessors that ignore the instance they are
// given.
void WheelBrake::Describe(TypeInfo<WheelBrake>& t) {
    t.field("BrakeTorque", &WheelBrake::BrakeTorque)
        .field("Controller", &WheelBrake::Controller)
        .field("Wheel", &WheelBrake::Wheel)
        .property<bool>(
            "Is_BreakPressing", [](const WheelBrake&) { return WheelBrake::Is_BreakPressing; },
            [](WheelBrake&, const bool& on) { WheelBrake::Is_BreakPressing = on; })
        .operation("Apply_Break", &WheelBrake::Apply_Break)
        .operation("Remove_Break", &WheelBrake::Remove_Break)
        .validate([](const WheelBrake& w) -> std::string {
            return w.BrakeTorque < 0 ? "BrakeTorque must not be negative" : std::string();
        });
}

SKY_COMPONENT(WheelBrake)

}  // namespace sky
