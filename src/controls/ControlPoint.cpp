/*
 * Opens the tilt gate and releases the aeroplane's body when a collider enters the trigger. The
 * gate is one static flag shared by all control points, and Start closes it again.
 */
#include "controls/ControlPoint.h"

#include <string>

#include "controls/ControlPartners.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace sky {

bool ControlPoint::EnableControls = false;

void ControlPoint::Start() {
    EnableControls = false;
}

void ControlPoint::OnTriggerEnter(Collider* other) {
    const GameObject* hit = other ? other->gameObject() : nullptr;
    Log::info([&](LogText& t) {
        t << "--- Coontrol Point Hit " << (hit ? std::string_view(hit->name()) : std::string_view());
    });
    // Set before the aeroplane is looked up, so the controls open even when there is no aeroplane
    // or it has no body.
    EnableControls = true;
    // The aeroplane waited on the runway held in place; from here it flies free.
    if (Component* plane = ControlPartners::aeroplane()) {
        if (Rigidbody* body = plane->GetComponent<Rigidbody>())
            body->setConstraints(RigidbodyConstraints::None);
    }
}

void ControlPoint::Describe(TypeInfo<ControlPoint>& t) {
    // A static has no per-object member to register, so accessors expose it; writing it through
    // one control point changes it for all.
    t.property<bool>(
        "EnableControls", [](const ControlPoint&) { return ControlPoint::EnableControls; },
        [](ControlPoint&, const bool& on) { ControlPoint::EnableControls = on; });
}

SKY_COMPONENT(ControlPoint)

}  // namespace sky
