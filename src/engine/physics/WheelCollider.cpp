/*
 * Models a wheel as a ray down from its mount plus a tyre that pushes on the body above.
 * suspensionRay gives the ray; applyContact takes what was hit, works out the strut load, then the
 * drive, braking and side forces that load can support, and queues the sum on body_. The same call
 * stores the compression, spin and contact record that GetWorldPose and GetGroundHit read later,
 * so those values date from the last such call. Enabling and disabling enter the wheel into the
 * physics world and take it out.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "shared/Mathf.h"

namespace sky {

SKY_COMPONENT(WheelCollider)

namespace {

// Builds the refusal text for a lower limit; strict tells whether the limit itself is refused too.
std::string notBelow(const char* field, float v, float limit, bool strict) {
    std::ostringstream out;
    out << field << " must be " << (strict ? "greater than " : "at least ") << limit << " (got " << v << ")";
    return out.str();
}

// Bearing friction of a wheel spinning in the air, per second.
constexpr float kAirSpinDecay = 0.5f;

}  // namespace

void WheelCollider::Describe(TypeInfo<WheelCollider>& t) {
    using W = WheelCollider;
    // The spring and stiffness values sit inside nested structs, so they go through property
    // accessors under flat names. Nothing needs notifying on a write, because applyContact reads
    // the settings afresh in each call.
    t.field("radius", &W::radius)
        .field("suspensionDistance", &W::suspensionDistance)
        .field("center", &W::center)
        .field("mass", &W::mass)
        .property<float>(
            "spring", [](const W& w) { return w.suspensionSpring.spring; },
            [](W& w, const float& v) { w.suspensionSpring.spring = v; })
        .property<float>(
            "damper", [](const W& w) { return w.suspensionSpring.damper; },
            [](W& w, const float& v) { w.suspensionSpring.damper = v; })
        .property<float>(
            "targetPosition", [](const W& w) { return w.suspensionSpring.targetPosition; },
            [](W& w, const float& v) { w.suspensionSpring.targetPosition = v; })
        .property<float>(
            "forwardStiffness", [](const W& w) { return w.forwardFriction.stiffness; },
            [](W& w, const float& v) { w.forwardFriction.stiffness = v; })
        .property<float>(
            "sidewaysStiffness", [](const W& w) { return w.sidewaysFriction.stiffness; },
            [](W& w, const float& v) { w.sidewaysFriction.stiffness = v; })
        .field("rollingResistance", &W::rollingResistance)
        .field("motorTorque", &W::motorTorque)
        .field("brakeTorque", &W::brakeTorque)
        .field("steerAngle", &W::steerAngle)
        .validate([](const W& w) -> std::string {
            if (!w.gameObject() || !w.gameObject()->GetComponentInParent<Rigidbody>())
                return "needs a Rigidbody on its object or on one above it";
            // The numeric tests are negated comparisons so that NaN is refused as well.
            if (!(w.radius > 0)) return notBelow("radius", w.radius, 0, true);
            if (!(w.suspensionDistance >= 0))
                return notBelow("suspensionDistance", w.suspensionDistance, 0, false);
            if (!(w.mass > 0)) return notBelow("mass", w.mass, 0, true);
            if (!(w.suspensionSpring.spring >= 0))
                return notBelow("spring", w.suspensionSpring.spring, 0, false);
            if (!(w.suspensionSpring.damper >= 0))
                return notBelow("damper", w.suspensionSpring.damper, 0, false);
            if (!(w.suspensionSpring.targetPosition >= 0 && w.suspensionSpring.targetPosition <= 1))
                return "targetPosition must be from 0 to 1";
            if (!(w.forwardFriction.stiffness >= 0))
                return notBelow("forwardStiffness", w.forwardFriction.stiffness, 0, false);
            if (!(w.sidewaysFriction.stiffness >= 0))
                return notBelow("sidewaysStiffness", w.sidewaysFriction.stiffness, 0, false);
            if (!(w.rollingResistance >= 0))
                return notBelow("rollingResistance", w.rollingResistance, 0, false);
            if (!(w.brakeTorque >= 0)) return notBelow("brakeTorque", w.brakeTorque, 0, false);
            return {};
        });
}

WheelCollider::~WheelCollider() {
    // The world was handed this raw pointer by addWheel, so it has to be withdrawn before the
    // object goes.
    if (world_) world_->removeWheel(this);
}

void WheelCollider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->addWheel(this);
}

void WheelCollider::OnDisable() {
    if (world_) world_->removeWheel(this);
    // Clears the contact so that GetGroundHit returns false while disabled; omega_ and spin_ are
    // left as they were.
    grounded_ = false;
    hit_ = WheelHit{};
    compression_ = 0;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

WheelCollider::Ray WheelCollider::suspensionRay() const {
    const Transform* t = transform();
    const Quaternion q = t->rotation();
    // The length reaches the bottom of the wheel at full droop: radius 0.5 and travel 0.3 give
    // 0.8. Negative settings count as 0.
    return Ray{t->TransformPoint(center), q * Vector3::down(),
               std::max(radius, 0.0f) + std::max(suspensionDistance, 0.0f), q * Vector3::forward()};
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Ray ray = suspensionRay();
    // The hub hangs below the mount by the unused travel: 0.3 of travel with 0.2 compressed puts
    // it 0.1 down.
    position = ray.origin + ray.direction * (std::max(suspensionDistance, 0.0f) - compression_);
    // Applied right to left: the wheel spins about its axle, is then steered, and last turns with
    // the object.
    rotation = transform()->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
               Quaternion::AngleAxis(spin_, Vector3::right());
}

// Runs one step for this wheel; a null hit means it is in the air. The count arguments let wheels
// share the body: count divides its mass for the resting load, groundedCount divides the effective
// mass the tyres work against.
void WheelCollider::applyContact(const Ray& ray, const WheelHit* hit, const Vector3& groundVelocity,
                                 const Vector3& pendingDv, int count, int groundedCount, Vector3 gravity,
                                 float dt) {
    Rigidbody* b = body_;
    sprungMass_ = (b && count > 0) ? b->mass() / static_cast<float>(count) : 0;
    // The floors on radius and inertia keep the divisions below finite even with zero settings.
    const float r = std::max(radius, 1e-3f);
    const float inertia = std::max(0.5f * mass * r * r, 1e-4f);
    if (!b || !hit || !(dt > 0)) {
        grounded_ = false;
        hit_ = WheelHit{};
        compression_ = 0;
        if (dt > 0) {
            omega_ += motorTorque / inertia * dt;
            const float brake = std::max(brakeTorque, 0.0f) / inertia * dt;
            // The brake may stop the wheel but not reverse it: with a brake change of 3 rad/s, a
            // spin of 5 becomes 2 and a spin of 2 becomes 0.
            omega_ = std::fabs(omega_) <= brake ? 0.0f : omega_ - std::copysign(brake, omega_);
            omega_ /= 1.0f + kAirSpinDecay * dt;
        }
        rpm_ = omega_ * 60.0f / (2 * Mathf::PI);
        spin_ = std::fmod(spin_ + omega_ * dt * Mathf::Rad2Deg, 360.0f);
        return;
    }

    // Suspension: compression past the travel keeps pushing, as a bump stop would.
    const Vector3 up = -ray.direction;
    const float travel = std::max(suspensionDistance, 0.0f);
    const float distance = Vector3::Dot(hit->point - ray.origin, ray.direction);
    // Positive when the strut is pressed in: travel 0.3, radius 0.5 and a hit at 0.6 give 0.3 -
    // 0.1 = 0.2. It is 0 at full droop and exceeds the travel once the hit is nearer than the
    // radius.
    const float x = travel - (distance - r);
    // Only the stored value is clamped, for drawing; the load below uses the raw x.
    compression_ = std::clamp(x, 0.0f, travel);
    const Vector3 contactVelocity = b->GetPointVelocity(hit->point) - groundVelocity;
    const float closing = Vector3::Dot(contactVelocity, ray.direction);
    const float weight = b->useGravity() ? sprungMass_ * gravity.magnitude() : 0.0f;
    const JointSpring& s = suspensionSpring;
    // At rest with x at targetPosition * travel the spring term vanishes and the load is just this
    // wheel's share of the weight, so the spring setting does not shift that height. Closing is
    // positive while the strut shortens, so the damper then adds load. The floor at 0 stops the
    // ground from pulling the body down.
    const float load =
        std::max(0.0f, weight + s.spring * (x - s.targetPosition * travel) + s.damper * closing);

    // Tyre directions on the ground.
    const Vector3 n = hit->normal;
    const Vector3 heading =
        steerAngle != 0 ? Quaternion::AngleAxis(steerAngle, up) * ray.forward : ray.forward;
    Vector3 forward = Vector3::ProjectOnPlane(heading, n).normalized();
    // A heading parallel to the normal leaves nothing after projection, as when the wheel faces
    // straight into a wall; the strut's up direction then serves instead.
    if (forward.sqrMagnitude() == 0) forward = Vector3::ProjectOnPlane(up, n).normalized();
    const Vector3 side = Vector3::Cross(n, forward).normalized();

    // Velocity of the contact after this step's other forces: the tyre
    // forces aim at what the ground allows then. Each grounded wheel takes
    // its share, so together they never overshoot.
    const Vector3 predicted = contactVelocity + pendingDv;
    const float along = Vector3::Dot(predicted, forward);
    const float across = Vector3::Dot(predicted, side);
    const float share = static_cast<float>(std::max(groundedCount, 1));
    float massAlong = 0, massAcross = 0;
    b->effectiveMasses(hit->point, forward, side, massAlong, massAcross);
    // With 4 wheels grounded and 1000 kg met at the contact, each wheel works against 250 kg.
    massAlong /= share;
    massAcross /= share;

    const float drive = motorTorque / r;
    const float resistMax = std::max(brakeTorque, 0.0f) / r + std::max(rollingResistance, 0.0f) * load;
    const float afterDrive = along + drive * dt / massAlong;
    // Resistance is capped at the force that just stops the motion within this step, so brakes
    // cannot push the body backwards. At 2 m/s, 250 kg and a step of 0.02 s the cap is 25000 N.
    const float resist = std::min(resistMax, std::fabs(afterDrive) * massAlong / dt);
    float fAlong = drive - std::copysign(resist, afterDrive);
    // The force that would cancel the whole sideways speed in one step, before grip limits it.
    float fAcross = -across * massAcross / dt;

    // Grip: load times the friction coefficient, as an ellipse.
    const float gripAlong = std::max(forwardFriction.stiffness, 0.0f) * load;
    const float gripAcross = std::max(sidewaysFriction.stiffness, 0.0f) * load;
    // Each force becomes a fraction of its own grip. An axis without grip counts as 0 here and has
    // its force removed below, which avoids dividing by zero.
    const float ea = gripAlong > 0 ? fAlong / gripAlong : 0.0f;
    const float ec = gripAcross > 0 ? fAcross / gripAcross : 0.0f;
    if (gripAlong <= 0) fAlong = 0;
    if (gripAcross <= 0) fAcross = 0;
    const float e = ea * ea + ec * ec;
    if (e > 1) {
        // Scales both forces alike, keeping the direction within the ellipse: fractions 3 and 4
        // give e = 25 and k = 0.2, leaving 0.6 and 0.8.
        const float k = 1.0f / std::sqrt(e);
        fAlong *= k;
        fAcross *= k;
    }

    // The ground pushes back along its normal: a strut leaning with the body
    // does not shove it along a level runway.
    const Vector3 force = n * load + forward * fAlong + side * fAcross;
    b->AddForceAtPosition(force, hit->point);
    // A ground that has its own body gets the opposite push at the same point; a hit on the
    // wheel's own body is left out.
    if (Rigidbody* ground = hit->collider ? hit->collider->attachedRigidbody() : nullptr;
        ground && ground != b)
        ground->AddForceAtPosition(-force, hit->point);

    // Spin: the wheel rolls with the ground unless the brake out-grips the tyre.
    const bool locked = brakeTorque > 0 && brakeTorque / r >= gripAlong;
    // Rolling speed is taken after the tyre force has acted, so the spin matches the ground speed
    // expected at the end of the step.
    omega_ = locked ? 0.0f : (along + fAlong * dt / massAlong) / r;
    rpm_ = omega_ * 60.0f / (2 * Mathf::PI);
    // Kept in degrees and wrapped, so long drives do not wear away float precision.
    spin_ = std::fmod(spin_ + omega_ * dt * Mathf::Rad2Deg, 360.0f);

    const float rollSpeed = Vector3::Dot(contactVelocity, forward);
    // The floor of 1 m/s keeps slip from blowing up near standstill. A locked wheel at 20 m/s
    // reads a forward slip of 20 / 20 = 1.
    const float denom = std::max(std::fabs(rollSpeed), 1.0f);
    // The caller's record is copied first, then the fields worked out here are written over it.
    hit_ = *hit;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = side;
    hit_.force = load;
    hit_.forwardSlip = (rollSpeed - omega_ * r) / denom;
    hit_.sidewaysSlip = Vector3::Dot(contactVelocity, side) / denom;
    grounded_ = true;
}

}  // namespace sky
