/*
 * Describes a capsule collider, stores its shape and tests whether a world point lies inside. The
 * setters store what they are given and call shapeChanged(); limits are checked in validate.
 * containsPoint works in world space with the dimensions from scaledSize.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sky {

SKY_COMPONENT(CapsuleCollider)

void CapsuleCollider::Describe(TypeInfo<CapsuleCollider>& t) {
    describeCollider(t);
    t.property<float>(
         "radius", [](const CapsuleCollider& c) { return c.radius(); },
         [](CapsuleCollider& c, const float& v) { c.setRadius(v); })
        .property<float>(
            "height", [](const CapsuleCollider& c) { return c.height(); },
            [](CapsuleCollider& c, const float& v) { c.setHeight(v); })
        .property<int>(
            "direction", [](const CapsuleCollider& c) { return c.direction(); },
            [](CapsuleCollider& c, const int& v) { c.setDirection(v); })
        .property<Vector3>(
            "center", [](const CapsuleCollider& c) { return c.center(); },
            [](CapsuleCollider& c, const Vector3& v) { c.setCenter(v); })
        .validate([](const CapsuleCollider& c) -> std::string {
            // Written as a negation so that NaN is refused as well.
            if (!(c.radius() > 0))
                return "radius must be greater than 0 (got " + std::to_string(c.radius()) + ")";
            // Zero height is allowed, since scaledSize raises it to the capsule's diameter.
            if (c.height() < 0) return "height must not be negative (got " + std::to_string(c.height()) + ")";
            if (c.direction() < 0 || c.direction() > 2)
                return "direction must be 0 (x), 1 (y) or 2 (z) (got " + std::to_string(c.direction()) + ")";
            return {};
        });
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    direction_ = axis;
    shapeChanged();
}
void CapsuleCollider::setCenter(Vector3 c) {
    center_ = c;
    shapeChanged();
}

void CapsuleCollider::scaledSize(float& radius, float& height) const {
    Vector3 s = transform()->lossyScale();
    // setDirection stores any number, so the axis is clamped before it is used as an index.
    int axis = std::clamp(direction_, 0, 2);
    float along = std::fabs(s[axis]);
    // The two other axes, wrapping round: for axis 2 they are 0 and 1. The larger scale sets the
    // radius, so the cross-section stays round.
    float across = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
    radius = radius_ * across;
    // Never shorter than its two caps. With radius 0.5, height 2, direction 1 and scale (3, 1, 1),
    // the radius is 1.5 and the height rises from 2 to 3, a sphere.
    height = std::max(height_ * along, 2 * radius);
}

bool CapsuleCollider::containsPoint(Vector3 worldPoint) const {
    float r = 0, h = 0;
    scaledSize(r, h);
    Vector3 axisLocal;
    axisLocal[std::clamp(direction_, 0, 2)] = 1;
    Vector3 c = transform()->TransformPoint(center_);
    Vector3 axis = transform()->TransformDirection(axisLocal);
    // Half the distance between the cap centres. scaledSize keeps it from going negative, which
    // the clamp below relies on.
    float half = h * 0.5f - r;
    // Finds the nearest point on the segment between the cap centres. With r 0.5 and h 2, half is
    // 0.5; a point 0.9 up the axis clamps to 0.5, is 0.4 away and so lies inside.
    float along = std::clamp(Vector3::Dot(worldPoint - c, axis), -half, half);
    return (worldPoint - (c + axis * along)).sqrMagnitude() <= r * r;
}

}  // namespace sky
