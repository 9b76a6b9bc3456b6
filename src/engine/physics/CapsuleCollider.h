#pragma once
// A capsule: `height` metres end to end (caps included) along the local axis
// `direction` (0 = x, 1 = y, 2 = z), `radius` metres thick, at `center`.
#include "engine/physics/Collider.h"

namespace sky {

class CapsuleCollider : public Collider {
public:
    static void Describe(TypeInfo<CapsuleCollider>& t);
    Kind kind() const override { return Kind::Capsule; }

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    bool containsPoint(Vector3 worldPoint) const override;

    // Radius and end-to-end height after the object's scale.
    void scaledSize(float& radius, float& height) const;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
    Vector3 center_;
};

}  // namespace sky
