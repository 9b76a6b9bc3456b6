#pragma once
// A wheel on a ray-cast suspension, for an object under a Rigidbody. Each
// fixed step it casts one ray from its mount point (the object's position
// plus `center`) along the object's local down axis, radius +
// suspensionDistance long. It is not a collider: its ground contact raises no
// collision event, and its ray ignores the colliders of its own body and
// every trigger. A disabled wheel (or one on an inactive object) has no
// contact at all.
//
// Suspension: compression x runs from 0 (fully extended) to
// suspensionDistance (and on, as a bump stop). The load
//   sprung weight + spring * (x - targetPosition * suspensionDistance) + damper * dx/dt
// (never pulling) pushes the body along the ground's normal at the contact;
// the sprung weight is the body's weight shared by its enabled wheels, so the
// body rests with its wheels near targetPosition. A mount point below the
// ground's surface finds no ground: mount wheels inside the hull, as struts are.
//
// Tyre: along the rolling direction the wheel passes motorTorque / radius to
// the ground and resists rolling with brakeTorque / radius plus
// rollingResistance times the load; across it, it stops sideways sliding.
// Both are limited by load times the friction stiffness (a friction
// coefficient); past that the tyre slides.
#include "engine/scene/TypeInfo.h"
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class Collider;
class PhysicsWorld;
class Rigidbody;

struct JointSpring {
    float spring = 35000;         // N/m
    float damper = 4500;          // N s/m
    float targetPosition = 0.5f;  // 0 = fully extended, 1 = fully compressed
};

struct WheelFrictionCurve {
    float stiffness = 1;  // friction coefficient: the largest force is stiffness * load
};

struct WheelHit {
    Vector3 point;        // where the ray met the ground
    Vector3 normal;       // the ground's normal there
    Vector3 forwardDir;   // rolling direction along the ground
    Vector3 sidewaysDir;  // across it, to the wheel's right
    Collider* collider = nullptr;
    float force = 0;  // suspension force, N
    // Slip: (ground speed - tyre surface speed) / max(|ground speed|, 1) along
    // the rolling direction (positive while braking, negative while
    // spinning), and sideways speed / max(|forward speed|, 1) across it.
    float forwardSlip = 0;
    float sidewaysSlip = 0;
};

class WheelCollider : public Component {
public:
    static void Describe(TypeInfo<WheelCollider>& t);
    ~WheelCollider() override;

    float radius = 0.5f;              // m
    float suspensionDistance = 0.3f;  // m of travel
    Vector3 center;                   // mount point, local to the object
    float mass = 20;                  // kg, for the wheel's spin
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;
    float rollingResistance = 0.002f;  // fraction of the load resisting rolling
    float motorTorque = 0;             // N m, positive drives forward
    float brakeTorque = 0;             // N m, not negative
    float steerAngle = 0;              // degrees about the wheel's up axis, positive turns right

    bool isGrounded() const { return grounded_; }
    // Revolutions per minute, negative when rolling backwards.
    float rpm() const { return rpm_; }
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel is drawn: centre on its suspension, turned by steering and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The body this wheel pushes (found at each step), or null.
    Rigidbody* attachedRigidbody() const { return body_; }
    // The weight share of this wheel, kg (body mass / its enabled wheels).
    float sprungMass() const { return sprungMass_; }

    void OnEnable() override;
    void OnDisable() override;

    // Engine use, by the world each step. `hit` is null when the ray met
    // nothing; `pendingDv` is the body's queued velocity change (before any
    // wheel's force); `count` and `groundedCount` are its enabled and
    // touching wheels.
    struct Ray {
        Vector3 origin, direction;  // mount point, and the wheel's down axis
        float length;
        Vector3 forward;  // the wheel's forward axis, before steering
    };
    Ray suspensionRay() const;
    void setBody(Rigidbody* body) { body_ = body; }
    void applyContact(const Ray& ray, const WheelHit* hit, const Vector3& groundPointVelocity,
                      const Vector3& pendingDv, int count, int groundedCount, Vector3 gravity, float dt);

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    bool grounded_ = false;
    WheelHit hit_;
    float compression_ = 0;  // m, last step
    float omega_ = 0;        // rad/s
    float spin_ = 0;         // degrees, for the drawn pose
    float rpm_ = 0;
    float sprungMass_ = 0;
};

}  // namespace sky
