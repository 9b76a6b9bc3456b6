/*
 * Computes where a camera should wait from the aircraft's current pose and velocity, and checks
 * the tuning values. It moves no camera itself; the caller gets a point.
 */
#include "cameras/VictoryShot.h"

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sky {

namespace {
Vector3 level(Vector3 v) {
    return Vector3(v.x, 0, v.z);
}
}  // namespace

Vector3 VictoryShot::CameraPoint() const {
    const Transform* t = transform();
    // Heading without pitch and roll; straight up or down keeps world north.
    Vector3 ahead = level(t->forward());
    // Below a flat length of 0.001 the heading is too small to normalize reliably.
    ahead = ahead.sqrMagnitude() > 1e-6f ? ahead.normalized() : Vector3(0, 0, 1);
    const Vector3 right = Vector3::Cross(Vector3::up(), ahead);
    const Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
    // The lead follows the velocity, not the nose. At the origin, heading and flying +z at 50 m/s,
    // the defaults give (-30, 5, 110): 10 of offset plus 100 of lead.
    const Vector3 lead = body ? level(body->velocity()) * LeadSeconds : Vector3();
    return t->position() + right * Offset.x + Vector3::up() * Offset.y + ahead * Offset.z + lead;
}

void VictoryShot::Describe(TypeInfo<VictoryShot>& t) {
    t.field("Offset", &VictoryShot::Offset)
        .field("LeadSeconds", &VictoryShot::LeadSeconds)
        .validate([](const VictoryShot& s) -> std::string {
            const Vector3 o = s.Offset;
            // Written as a negated range test so that NaN, which fails every comparison, is
            // rejected as well.
            if (!(std::fabs(o.x) <= 500 && std::fabs(o.z) <= 500 && o.y >= 0 && o.y <= 100))
                return "Offset must lie within 500 m to the sides and ahead, and 0 to 100 m up";
            if (!(s.LeadSeconds >= 0 && s.LeadSeconds <= 10)) return "LeadSeconds must be 0 to 10";
            return {};
        });
}

SKY_COMPONENT(VictoryShot)

}  // namespace sky
