/*
 * Copies this object's local position into the root Rigidbody's centre of mass each frame, writing
 * only when the body still works out its own centre or holds a different one.
 */
#include "flight/CenterOfGravity.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace sky {

void CenterOfGravity::Start() {
    Parent = transform()->root()->gameObject();
}

void CenterOfGravity::Update() {
    if (!Parent) return;
    if (auto* body = Parent->GetComponent<Rigidbody>()) {
        const Vector3 local = transform()->localPosition();
        if (body->automaticCenterOfMass() || body->centerOfMass() != local) body->setCenterOfMass(local);
    }
}

void CenterOfGravity::Describe(TypeInfo<CenterOfGravity>& t) {
    DescribeAttachment(t);
    t.field("Parent", &CenterOfGravity::Parent);
}

SKY_COMPONENT(CenterOfGravity)

}  // namespace sky
