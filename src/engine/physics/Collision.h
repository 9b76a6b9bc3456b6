#pragma once
// What OnCollisionEnter receives: the other side of a new contact, seen from
// the component's own collider.
#include "shared/Vector3.h"

namespace sky {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;         // world, midway between the two surfaces
    Vector3 normal;        // unit, pointing from the other collider towards this one
    float separation = 0;  // metres, negative when overlapping
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, null when it is static
    GameObject* gameObject = nullptr;  // the other body's object, or the other collider's when static
    Transform* transform = nullptr;    // that object's transform
    // Velocity of the other side relative to this one at the contact, just
    // before the step that made it (m/s).
    Vector3 relativeVelocity;
    // Total impulse of the contact on this side (N s).
    Vector3 impulse;
    ContactPoint contacts[kMaxContacts];
    int contactCount = 0;

    const ContactPoint& GetContact(int i) const {
        return contacts[i < 0 ? 0 : (i >= contactCount && contactCount > 0 ? contactCount - 1 : i)];
    }
};

}  // namespace sky
