/*
 * Registers a collider with the current physics world while it is enabled, and tells that world
 * when its shape or trigger flag changes. Body, tag and layer are looked up on each call.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace sky {

Collider::~Collider() {
    if (world_) world_->removeCollider(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->addCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->removeCollider(this);
}

void Collider::setIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_) world_->colliderChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_ && proxy_) {
        // The sync can change proxy_, so it is tested again before it is read.
        world_->syncStructure();
        if (proxy_) return proxy_->body ? proxy_->body->rb : nullptr;
    }
    // With no world or proxy to ask, the nearest Rigidbody up the hierarchy answers; an unattached
    // collider gets null.
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

const std::string& Collider::tag() const {
    static const std::string none;
    return gameObject() ? gameObject()->tag() : none;
}

int Collider::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

float Collider::maxAbsScale() const {
    Vector3 s = transform()->lossyScale();
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

}  // namespace sky
