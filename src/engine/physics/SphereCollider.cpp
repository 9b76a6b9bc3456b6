/*
 * Exposes a ball shape to the scene system, reports each change of size or position through
 * shapeChanged, and tests points against the scaled ball in world space.
 */
#include "engine/physics/SphereCollider.h"

#include <string>

namespace sky {

SKY_COMPONENT(SphereCollider)

void SphereCollider::Describe(TypeInfo<SphereCollider>& t) {
    describeCollider(t);
    t.property<float>(
         "radius", [](const SphereCollider& c) { return c.radius(); },
         [](SphereCollider& c, const float& v) { c.setRadius(v); })
        .property<Vector3>(
            "center", [](const SphereCollider& c) { return c.center(); },
            [](SphereCollider& c, const Vector3& v) { c.setCenter(v); })
        .validate([](const SphereCollider& c) -> std::string {
            // Written as a positive test so that NaN is refused along with zero and negative
            // values.
            if (c.radius() > 0) return {};
            return "radius must be greater than 0 (got " + std::to_string(c.radius()) + ")";
        });
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void SphereCollider::setCenter(Vector3 c) {
    center_ = c;
    shapeChanged();
}

bool SphereCollider::containsPoint(Vector3 worldPoint) const {
    Vector3 c = transform()->TransformPoint(center_);
    float r = radius_ * maxAbsScale();
    // Comparing squares avoids a square root; a point exactly on the surface counts as inside.
    return (worldPoint - c).sqrMagnitude() <= r * r;
}

}  // namespace sky
