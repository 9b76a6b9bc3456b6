/*
 * Copies a static brake flag to the wheel collider on this object once a frame, as BrakeTorque or
 * zero. Because Start clears the flag, an instance that starts later also releases the wheels
 * already braking. The flag is separate from the one of the same name in WheelBrake: setting one
 * leaves the other as it is.
 */
#include "flight/WheelBreakNew.h"

#include "engine/physics/WheelCollider.h"

namespace sky {

WheelBreakNew* WheelBreakNew::myScript = nullptr;
bool WheelBreakNew::Is_BreakPressing = false;

void WheelBreakNew::Start() {
    // A freshly placed aeroplane starts with its brakes off, whatever the last one left.
    Is_BreakPressing = false;
    Wheel = GetComponent<WheelCollider>();
}

void WheelBreakNew::Update() {
    if (!Wheel) return;  // nothing to brake on this object
    Wheel->brakeTorque = Is_BreakPressing ? BrakeTorque : 0.0f;
}

// myScript is handed to the registration here; Start does not assign it.
void WheelBreakNew::Describe(TypeInfo<WheelBreakNew>& t) {
    t.field("BrakeTorque", &WheelBreakNew::BrakeTorque)
        .field("Wheel", &WheelBreakNew::Wheel)
        .property<bool>(
            "Is_BreakPressing", [](const WheelBreakNew&) { return WheelBreakNew::Is_BreakPressing; },
            [](WheelBreakNew&, const bool& on) { WheelBreakNew::Is_BreakPressing = on; })
        .operation("Apply_Break", &WheelBreakNew::Apply_Break)
        .operation("Remove_Break", &WheelBreakNew::Remove_Break)
        .instance(&WheelBreakNew::myScript)
        .validate([](const WheelBreakNew& w) -> std::string {
            return w.BrakeTorque < 0 ? "BrakeTorque must not be negative" : std::string();
        });
}

SKY_COMPONENT(WheelBreakNew)

}  // namespace sky
