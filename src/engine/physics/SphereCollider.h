#pragma once
// A sphere of `radius` metres (times the object's largest scale) at `center`
// in the object's local space.
#include "engine/physics/Collider.h"

namespace sky {

class SphereCollider : public Collider {
public:
    static void Describe(TypeInfo<SphereCollider>& t);
    Kind kind() const override { return Kind::Sphere; }

    float radius() const { return radius_; }
    void setRadius(float r);
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    bool containsPoint(Vector3 worldPoint) const override;

private:
    float radius_ = 0.5f;
    Vector3 center_;
};

}  // namespace sky
