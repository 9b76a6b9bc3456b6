/*
 * Holds the state of one physics body and reports changes to the physics world it belongs to. The
 * body joins the current world when enabled and leaves when disabled or destroyed; outside a world
 * the setters still store their values, and the pose is read from the Transform. Setters that
 * alter the body's setup go through changed(), while forces and torques pile up in one slot per
 * ForceMode, from which pendingVelocityChange works out the linear effect of a step. Getters for
 * centre of mass and inertia let the world sync first, and the point and mass calculations at the
 * end build on them.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <sstream>

#include "engine/physics/PhysicsWorld.h"

namespace sky {

SKY_COMPONENT(Rigidbody)

namespace {

struct FlagName {
    const char* name;
    int flags;
};
// The six single-axis flags must stay first and in front of the combined ones, because names()
// walks just the first six entries by index.
constexpr FlagName kFlagNames[] = {
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

std::string negative(const char* field, float v) {
    std::ostringstream out;
    out << field << " must not be negative (got " << v << ")";
    return out.str();
}

// The enumerator's value is the slot in force_ and torque_, so each ForceMode has to fit inside
// both arrays.
int modeIndex(ForceMode m) {
    return static_cast<int>(m);
}

}  // namespace

// Adds to flags rather than replacing them, so a list of names can be gathered over several calls.
// An unknown name leaves flags untouched.
bool RigidbodyConstraints::fromName(const std::string& name, int& flags) {
    for (const FlagName& f : kFlagNames) {
        if (name == f.name) {
            flags |= f.flags;
            return true;
        }
    }
    return false;
}

std::vector<std::string> RigidbodyConstraints::names(int flags) {
    std::vector<std::string> out;
    for (int i = 0; i < 6; ++i)  // the single-axis names only, so every set reads back
        if (flags & kFlagNames[i].flags) out.emplace_back(kFlagNames[i].name);
    return out;
}

// Order matters when properties are applied in turn: isKinematic and constraints come before the
// velocities, so a kinematic body ignores them and frozen axes are cleared. Centre, tensor and
// velocities are read from the fields, which avoids a world sync and the zero that velocity()
// reports for kinematic bodies.
void Rigidbody::Describe(TypeInfo<Rigidbody>& t) {
    t.property<float>(
         "mass", [](const Rigidbody& b) { return b.mass(); },
         [](Rigidbody& b, const float& v) { b.setMass(v); })
        .property<float>(
            "drag", [](const Rigidbody& b) { return b.drag(); },
            [](Rigidbody& b, const float& v) { b.setDrag(v); })
        .property<float>(
            "angularDrag", [](const Rigidbody& b) { return b.angularDrag(); },
            [](Rigidbody& b, const float& v) { b.setAngularDrag(v); })
        .property<bool>(
            "useGravity", [](const Rigidbody& b) { return b.useGravity(); },
            [](Rigidbody& b, const bool& v) { b.setUseGravity(v); })
        .property<bool>(
            "isKinematic", [](const Rigidbody& b) { return b.isKinematic(); },
            [](Rigidbody& b, const bool& v) { b.setIsKinematic(v); })
        .property<std::vector<std::string>>(
            "constraints", [](const Rigidbody& b) { return b.constraintNames(); },
            [](Rigidbody& b, const std::vector<std::string>& v) { b.setConstraintNames(v); })
        .property<float>(
            "maxAngularVelocity", [](const Rigidbody& b) { return b.maxAngularVelocity(); },
            [](Rigidbody& b, const float& v) { b.setMaxAngularVelocity(v); })
        // Setting a centre of mass or tensor fixes it; the automatic flags
        // come after, so a copy of a body that follows its colliders keeps following.
        .property<Vector3>(
            "centerOfMass", [](const Rigidbody& b) { return b.centerOfMass_; },
            [](Rigidbody& b, const Vector3& v) { b.setCenterOfMass(v); })
        .property<bool>(
            "automaticCenterOfMass", [](const Rigidbody& b) { return b.autoCenterOfMass_; },
            [](Rigidbody& b, const bool& v) {
                // Turning the flag off pins the centre at the value now stored. If it was off
                // already, setCenterOfMass sees an equal value and does nothing.
                if (v)
                    b.ResetCenterOfMass();
                else
                    b.setCenterOfMass(b.centerOfMass_);
            })
        .property<Vector3>(
            "inertiaTensor", [](const Rigidbody& b) { return b.inertia_; },
            [](Rigidbody& b, const Vector3& v) { b.setInertiaTensor(v); })
        .property<bool>(
            "automaticInertiaTensor", [](const Rigidbody& b) { return b.autoInertia_; },
            [](Rigidbody& b, const bool& v) {
                if (v)
                    b.ResetInertiaTensor();
                else
                    b.setInertiaTensor(b.inertia_);
            })
        .property<Vector3>(
            "velocity", [](const Rigidbody& b) { return b.velocity_; },
            [](Rigidbody& b, const Vector3& v) { b.setVelocity(v); })
        .property<Vector3>(
            "angularVelocity", [](const Rigidbody& b) { return b.angularVelocity_; },
            [](Rigidbody& b, const Vector3& v) { b.setAngularVelocity(v); })
        .validate([](const Rigidbody& b) -> std::string {
            // The setters store what they are given, so bad values are reported here. The negated
            // comparisons catch NaN as well as negative numbers.
            if (!(b.mass_ >= 0)) return negative("mass", b.mass_);
            if (!(b.drag_ >= 0)) return negative("drag", b.drag_);
            if (!(b.angularDrag_ >= 0)) return negative("angularDrag", b.angularDrag_);
            if (!(b.maxAngularVelocity_ >= 0)) return negative("maxAngularVelocity", b.maxAngularVelocity_);
            // Checked only for a tensor fixed by hand; an automatic one is passed over.
            if (!b.autoInertia_ && !(b.inertia_.x >= 0 && b.inertia_.y >= 0 && b.inertia_.z >= 0))
                return "inertiaTensor must not be negative on any axis";
            if (!b.badConstraint_.empty())
                return "constraints: unknown flag '" + b.badConstraint_ +
                       "' (FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, FreezeRotation, "
                       "FreezeAll)";
            return {};
        });
}

// Covers a body destroyed while still registered, which would leave the world with a dangling
// pointer.
Rigidbody::~Rigidbody() {
    if (world_) world_->removeBody(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->addBody(this);
}

// Goes through world_ and not PhysicsWorld::current(), so the body leaves the world it is in even
// if another has become current.
void Rigidbody::OnDisable() {
    if (world_) world_->removeBody(this);
}

// In this code only setIsKinematic asks for a rebuild; the other callers pass false.
void Rigidbody::changed(bool rebuild) {
    if (world_) world_->bodyChanged(this, rebuild);
}

void Rigidbody::setMass(float kg) {
    if (kg == mass_) return;
    mass_ = kg;
    changed(false);
}

void Rigidbody::setIsKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    // Drops motion and queued pushes, so nothing left from before is released when the body
    // becomes dynamic again.
    if (on) {
        velocity_ = Vector3();
        angularVelocity_ = Vector3();
        for (auto& f : force_) f = Vector3();
        for (auto& t : torque_) t = Vector3();
    }
    // A pending move target is dropped in both directions of the switch.
    moveTarget_ = false;
    changed(true);
}

void Rigidbody::setConstraints(int flags) {
    flags &= RigidbodyConstraints::FreezeAll;
    if (flags == constraints_) return;
    constraints_ = flags;
    // Motion along newly frozen axes stops at once. Freeing an axis later does not bring its old
    // speed back.
    velocity_ = freezeLinear(velocity_);
    angularVelocity_ = freezeAngular(angularVelocity_);
    changed(false);
}

// Keeps the first unknown name for validation to report and still applies the known ones: {"Foo",
// "FreezePositionY"} freezes Y and stores "Foo".
void Rigidbody::setConstraintNames(const std::vector<std::string>& names) {
    int flags = 0;
    badConstraint_.clear();
    for (const std::string& n : names)
        if (!RigidbodyConstraints::fromName(n, flags) && badConstraint_.empty()) badConstraint_ = n;
    setConstraints(flags);
}

Vector3 Rigidbody::freezeLinear(Vector3 v) const {
    if (constraints_ & RigidbodyConstraints::FreezePositionX) v.x = 0;
    if (constraints_ & RigidbodyConstraints::FreezePositionY) v.y = 0;
    if (constraints_ & RigidbodyConstraints::FreezePositionZ) v.z = 0;
    return v;
}

Vector3 Rigidbody::freezeAngular(Vector3 w) const {
    if (constraints_ & RigidbodyConstraints::FreezeRotationX) w.x = 0;
    if (constraints_ & RigidbodyConstraints::FreezeRotationY) w.y = 0;
    if (constraints_ & RigidbodyConstraints::FreezeRotationZ) w.z = 0;
    return w;
}

Vector3 Rigidbody::velocity() const {
    return isKinematic_ ? Vector3() : velocity_;
}

void Rigidbody::setVelocity(Vector3 v) {
    if (isKinematic_) return;
    velocity_ = freezeLinear(v);
    // Tests v as passed in, before freezing, so a push along a frozen axis also wakes the body. A
    // zero velocity leaves it asleep.
    if (sleeping_ && v.sqrMagnitude() > 0) WakeUp();
}

Vector3 Rigidbody::angularVelocity() const {
    return isKinematic_ ? Vector3() : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    if (isKinematic_) return;
    angularVelocity_ = freezeAngular(w);
    if (sleeping_ && w.sqrMagnitude() > 0) WakeUp();
}

Vector3 Rigidbody::centerOfMass() const {
    // Although the getter is const, this can make the world do work before the value is read.
    if (world_) world_->syncStructure();
    return centerOfMass_;
}

void Rigidbody::setCenterOfMass(Vector3 local) {
    // Game code may set the same value every frame; that must cost nothing.
    if (!autoCenterOfMass_ && local.x == centerOfMass_.x && local.y == centerOfMass_.y &&
        local.z == centerOfMass_.z)
        return;
    // Also reached when the value is unchanged but the centre was automatic, since setting it must
    // then fix it.
    autoCenterOfMass_ = false;
    centerOfMass_ = local;
    changed(false);
}

void Rigidbody::ResetCenterOfMass() {
    if (autoCenterOfMass_) return;
    autoCenterOfMass_ = true;
    changed(false);
}

// The centre is turned and moved but not scaled by the Transform. At position (0, 1, 0), turned
// 180 degrees about Z, a centre of (0, 0.5, 0) lies at (0, 0.5, 0).
Vector3 Rigidbody::worldCenterOfMass() const {
    return position() + rotation() * centerOfMass();
}

Vector3 Rigidbody::inertiaTensor() const {
    if (world_) world_->syncStructure();
    return inertia_;
}

void Rigidbody::setInertiaTensor(Vector3 diagonal) {
    if (!autoInertia_ && diagonal.x == inertia_.x && diagonal.y == inertia_.y && diagonal.z == inertia_.z)
        return;
    autoInertia_ = false;
    inertia_ = diagonal;
    changed(false);
}

void Rigidbody::ResetInertiaTensor() {
    if (autoInertia_) return;
    autoInertia_ = true;
    changed(false);
}

// Outside a world, or set by game code since the last step (a script's
// placement, a respawn), the Transform is where the body is: whoever reads
// the pose before the next step and writes it back must start from there.
Vector3 Rigidbody::position() const {
    if (transform() && (!world_ || world_->placedByGameCode(*this))) return transform()->position();
    return position_;
}

Quaternion Rigidbody::rotation() const {
    if (transform() && (!world_ || world_->placedByGameCode(*this))) return transform()->rotation();
    return rotation_;
}

void Rigidbody::setPosition(Vector3 p) {
    // Through the Transform: the world sees it changed and teleports the body.
    position_ = p;
    // Moving the previous pose along keeps interpolation from sweeping the body across the jump.
    prevPosition_ = p;
    if (Transform* t = transform()) t->setPosition(p);
}

void Rigidbody::setRotation(Quaternion q) {
    rotation_ = q.normalized();
    prevRotation_ = rotation_;
    if (Transform* t = transform()) t->setRotation(rotation_);
}

// Only a kinematic body in a world gets a target to move to; any other is teleported.
void Rigidbody::MovePosition(Vector3 p) {
    if (!isKinematic_ || !world_) {
        setPosition(p);
        return;
    }
    // The first move call fills in the half of the pose it was not given, so moving alone keeps
    // the rotation. A later MovePosition leaves a rotation already requested by MoveRotation
    // alone.
    if (!moveTarget_) moveRotation_ = rotation_;
    moveTarget_ = true;
    movePosition_ = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!isKinematic_ || !world_) {
        setRotation(q);
        return;
    }
    // Mirror of MovePosition: the current position is the target unless one is already pending.
    if (!moveTarget_) movePosition_ = position_;
    moveTarget_ = true;
    moveRotation_ = q.normalized();
}

// Alpha 0 gives the previous pose and 1 the current one: from x 2 to x 4, alpha 0.25 gives 2.5.
// Values outside that range extrapolate.
Vector3 Rigidbody::interpolatedPosition(float alpha) const {
    if (!world_) return position();
    return Vector3::LerpUnclamped(prevPosition_, position_, alpha);
}

Quaternion Rigidbody::interpolatedRotation(float alpha) const {
    if (!world_) return rotation();
    return Quaternion::SlerpUnclamped(prevRotation_, rotation_, alpha);
}

// Only sums the push in its mode's slot; mass and time step come in later. A zero force does not
// wake a sleeping body.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_) return;
    force_[modeIndex(mode)] += force;
    if (sleeping_ && force.sqrMagnitude() > 0) WakeUp();
}

// The direction is fixed by the rotation at the time of the call, not at the step.
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_) return;
    torque_[modeIndex(mode)] += torque;
    if (sleeping_ && torque.sqrMagnitude() > 0) WakeUp();
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (isKinematic_) return;
    AddForce(force, mode);
    // The torque is lever arm cross force, in the same mode: 2 along X from the centre with force
    // (0, 3, 0) gives (0, 0, 6).
    AddTorque(Vector3::Cross(worldPoint - worldCenterOfMass(), force), mode);
}

// Spin adds angular velocity cross arm: turning at (0, 0, 2), a point 3 along X from the centre
// gains (0, 6, 0).
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 localPoint) const {
    return GetPointVelocity(transform()->TransformPoint(localPoint));
}

// Clears the velocities but not the queued forces and torques.
void Rigidbody::Sleep() {
    if (sleeping_) return;
    sleeping_ = true;
    velocity_ = Vector3();
    angularVelocity_ = Vector3();
    changed(false);
}

void Rigidbody::WakeUp() {
    if (!sleeping_) return;
    sleeping_ = false;
    changed(false);
}

// Sums what the queued pushes and gravity would add over dt, without emptying the queues or
// counting drag. Mass 2 with force 10 and impulse 4 over 0.02 s gives 10 / 2 * 0.02 + 4 / 2 = 2.1.
Vector3 Rigidbody::pendingVelocityChange(Vector3 gravity, float dt) const {
    if (isKinematic_) return Vector3();
    // Validation accepts a mass of 0, so the floor avoids dividing by it.
    const float m = std::max(mass_, 1e-4f);
    Vector3 a = force_[modeIndex(ForceMode::Force)] / m + force_[modeIndex(ForceMode::Acceleration)];
    if (useGravity_) a += gravity;
    return freezeLinear(a * dt + force_[modeIndex(ForceMode::Impulse)] / m +
                        force_[modeIndex(ForceMode::VelocityChange)]);
}

// The tensor is a diagonal in the body's axes, so v is turned into them, divided per axis and
// turned back. Freezing comes last because it works on world axes.
Vector3 Rigidbody::applyInverseInertia(Vector3 v) const {
    const Vector3 inertia = inertiaTensor();
    const Quaternion q = rotation();
    Vector3 local = Quaternion::Inverse(q) * v;
    // An axis with no inertia yields 0 and so does not turn: tensor (2, 0, 4) maps (6, 6, 6) to
    // (3, 0, 1.5) on an unrotated body.
    auto inv = [](float i) { return i > 1e-9f ? 1.0f / i : 0.0f; };
    local = Vector3(local.x * inv(inertia.x), local.y * inv(inertia.y), local.z * inv(inertia.z));
    return freezeAngular(q * local);
}

// Gives the mass the body seems to have when pushed at worldPoint along each direction; both must
// be unit vectors. With mass 2, inertia z 0.5, a point 1 along X from the centre and a push along
// Y, the result is 1 / (1/2 + 1/0.5) = 0.4.
void Rigidbody::effectiveMasses(Vector3 worldPoint, Vector3 dirA, Vector3 dirB, float& massA,
                                float& massB) const {
    // applyInverseInertia, with the pose and the inverse inertia looked up once.
    const float m = std::max(mass_, 1e-4f);
    const Vector3 r = worldPoint - worldCenterOfMass();
    const Vector3 inertia = inertiaTensor();
    const Quaternion q = rotation();
    const Quaternion qInverse = Quaternion::Inverse(q);
    auto inv = [](float i) { return i > 1e-9f ? 1.0f / i : 0.0f; };
    const Vector3 inverseInertia(inv(inertia.x), inv(inertia.y), inv(inertia.z));
    auto along = [&](Vector3 dir) {
        const Vector3 rn = Vector3::Cross(r, dir);
        Vector3 local = qInverse * rn;
        local = Vector3(local.x * inverseInertia.x, local.y * inverseInertia.y, local.z * inverseInertia.z);
        const float linear = Vector3::Dot(freezeLinear(dir), dir) / m;
        const float angular = Vector3::Dot(rn, freezeAngular(q * local));
        const float k = linear + angular;
        // With linear and angular response both blocked k is 0, and the huge mass stands for a
        // body that cannot be moved.
        return k > 1e-12f ? 1.0f / k : 1e12f;
    };
    massA = along(dirA);
    massB = along(dirB);
}

}  // namespace sky
