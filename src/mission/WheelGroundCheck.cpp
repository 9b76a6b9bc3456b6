#include "mission/WheelGroundCheck.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace sky {

WheelGroundCheck* WheelGroundCheck::myScript = nullptr;

void WheelGroundCheck::Describe(TypeInfo<WheelGroundCheck>& t) {
    t.field("Is_OnGround", &WheelGroundCheck::Is_OnGround)
        .field("GroundName", &WheelGroundCheck::GroundName)
        .instance(&WheelGroundCheck::myScript);
}

bool WheelGroundCheck::isRunwayTag(std::string_view tag) {
    return tag.find("Runway") != std::string_view::npos || tag == "RunWay" || tag == "RunWayShip";
}

void WheelGroundCheck::Awake() {
    Is_OnGround = false;
}

static_assert(WheelGroundCheck::kControlPointReach <= WheelGroundCheck::kReach, "the short ray covers both");

void WheelGroundCheck::Update() {
    RaycastHit hit;
    const Vector3 from = transform()->position();
    // Only what lies within reach can set the state; anything further down
    // only clears it, so in the air (already clear) the short ray is enough.
    if (!Physics::Raycast(from, Vector3::down(), hit, kReach)) {
        if (!Is_OnGround || !Physics::Raycast(from, Vector3::down(), hit))
            return;  // open sky: keep the last state
    }
    const GameObject* surface = hit.collider ? hit.collider->gameObject() : nullptr;
    if (!surface) return;
    if (hit.distance <= kControlPointReach && surface->name().find("ControlPoint") != std::string::npos)
        Log::info([&](LogText& t) { t << "--- Coontrol Point Hit--- " << surface->name(); });
    if (hit.distance <= kReach && isRunwayTag(surface->tag())) {
        GroundName = surface->name();
        Is_OnGround = true;
    } else {
        Is_OnGround = false;
    }
}

SKY_COMPONENT(WheelGroundCheck)

}  // namespace sky
