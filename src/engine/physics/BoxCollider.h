#pragma once
// A box, `size` metres along the object's axes (times its scale), centred at
// `center` in the object's local space.
#include "engine/physics/Collider.h"

namespace sky {

class BoxCollider : public Collider {
public:
    static void Describe(TypeInfo<BoxCollider>& t);
    Kind kind() const override { return Kind::Box; }

    Vector3 size() const { return size_; }
    void setSize(Vector3 s);
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    bool containsPoint(Vector3 worldPoint) const override;

private:
    Vector3 size_{1, 1, 1};
    Vector3 center_;
};

}  // namespace sky
