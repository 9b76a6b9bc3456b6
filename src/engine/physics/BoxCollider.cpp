/*
 * Describes a box collider's properties, stores its size and centre, and tests whether a world
 * point lies inside. Both setters end in shapeChanged(), which must follow the new value.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <sstream>

namespace sky {

SKY_COMPONENT(BoxCollider)

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
    describeCollider(t);
    t.property<Vector3>(
         "size", [](const BoxCollider& c) { return c.size(); },
         [](BoxCollider& c, const Vector3& v) { c.setSize(v); })
        .property<Vector3>(
            "center", [](const BoxCollider& c) { return c.center(); },
            [](BoxCollider& c, const Vector3& v) { c.setCenter(v); })
        .validate([](const BoxCollider& c) -> std::string {
            Vector3 s = c.size();
            // Asks for "greater than 0" rather than rejecting "0 or less", so a NaN size is
            // refused too.
            if (s.x > 0 && s.y > 0 && s.z > 0) return {};
            std::ostringstream out;
            out << "size must be greater than 0 on every axis (got " << s.x << ", " << s.y << ", " << s.z
                << ")";
            return out.str();
        });
}

void BoxCollider::setSize(Vector3 s) {
    size_ = s;
    shapeChanged();
}

void BoxCollider::setCenter(Vector3 c) {
    center_ = c;
    shapeChanged();
}

bool BoxCollider::containsPoint(Vector3 worldPoint) const {
    // Working in local space lets one axis-by-axis comparison serve any rotation. With size 2 on
    // x, local.x may run from -1 to 1, faces included.
    Vector3 local = transform()->InverseTransformPoint(worldPoint) - center_;
    return std::fabs(local.x) <= size_.x * 0.5f && std::fabs(local.y) <= size_.y * 0.5f &&
           std::fabs(local.z) <= size_.z * 0.5f;
}

}  // namespace sky
