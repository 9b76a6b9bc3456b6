#pragma once
// A simulated body. Its colliders are the enabled colliders on its object and
// below it (down to the next Rigidbody); without any it behaves as a 1 m cube
// of its mass that touches nothing.
//
// Units: kilograms, metres, seconds; angular values in radians per second,
// world axes. Forces added between two steps act during the next step.
// Drag has the usual game-engine meaning: each step the velocity is
// multiplied by 1 / (1 + drag * step), the angular velocity likewise with
// angularDrag.
//
// The body is the authority on its placement while it is dynamic: after each
// step its object's Transform is set from it. When game code sets that
// Transform itself, the body is teleported there at the next step (or query),
// and position() / rotation() read that Transform until then.
// A kinematic body is moved only through its Transform (or MovePosition /
// MoveRotation), keeps no velocity and ignores forces; it still pushes
// dynamic bodies and enters triggers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeInfo.h"
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

struct BodyProxy;

enum class ForceMode {
    Force,           // newtons, continuous over the step
    Acceleration,    // metres per second squared, ignores mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, ignores mass
};

// Axes (world) a body may not move along or turn about; combine with |.
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 1 << 1,
        FreezePositionY = 1 << 2,
        FreezePositionZ = 1 << 3,
        FreezeRotationX = 1 << 4,
        FreezeRotationY = 1 << 5,
        FreezeRotationZ = 1 << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
    // Scene-file names of the flags ("FreezePositionX", ..., "FreezeAll").
    static bool fromName(const std::string& name, int& flags);
    static std::vector<std::string> names(int flags);
};

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;
    static void Describe(TypeInfo<Rigidbody>& t);

    // Settings.
    float mass() const { return mass_; }
    void setMass(float kg);
    float drag() const { return drag_; }
    void setDrag(float d) { drag_ = d; }
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d) { angularDrag_ = d; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on) { useGravity_ = on; }
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    int constraints() const { return constraints_; }
    void setConstraints(int flags);
    // Radians per second; faster spins are slowed to this (default 7).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w) { maxAngularVelocity_ = w; }

    // Motion (world). A kinematic body reads zero and ignores writes.
    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);

    // Mass distribution. Both follow the colliders until set; Reset* returns to that.
    Vector3 centerOfMass() const;  // local to the body's object
    void setCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    Vector3 inertiaTensor() const;  // kg m^2 about the centre of mass, along the object's axes
    void setInertiaTensor(Vector3 diagonal);
    void ResetInertiaTensor();
    bool automaticCenterOfMass() const { return autoCenterOfMass_; }
    bool automaticInertiaTensor() const { return autoInertia_; }

    // Placement of the body's object (its origin, not the centre of mass).
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    // Moves through the next step: a kinematic body pushes what is in its way.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);
    // For drawing between steps: alpha 0 is the step before the last, 1 the last.
    Vector3 interpolatedPosition(float alpha) const;
    Quaternion interpolatedRotation(float alpha) const;

    // Forces (world unless Relative: then in the object's axes).
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

    // A sleeping body stays put until woken (by WakeUp, a force, a velocity
    // or a touch). Bodies never fall asleep by themselves.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return sleeping_; }

    void OnEnable() override;
    void OnDisable() override;

    // Engine use: the world's side of this body.
    BodyProxy* proxy() const { return proxy_; }
    // Engine use: the velocity change the forces queued so far (and gravity)
    // will make in a step of dt, before drag.
    Vector3 pendingVelocityChange(Vector3 gravity, float dt) const;
    // Engine use: the world inverse inertia applied to v (frozen axes give 0).
    Vector3 applyInverseInertia(Vector3 v) const;
    // Engine use: the mass a push at worldPoint meets along each of two unit
    // directions (kg), e.g. a tyre's two axes; pose and inertia looked up once.
    void effectiveMasses(Vector3 worldPoint, Vector3 dirA, Vector3 dirB, float& massA, float& massB) const;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;

    void changed(bool rebuild);
    std::vector<std::string> constraintNames() const { return RigidbodyConstraints::names(constraints_); }
    void setConstraintNames(const std::vector<std::string>& names);
    Vector3 freezeLinear(Vector3 v) const;
    Vector3 freezeAngular(Vector3 w) const;

    // Settings.
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidbodyConstraints::None;
    std::string badConstraint_;  // an unknown name from the scene file, refused by validate
    bool autoCenterOfMass_ = true;
    bool autoInertia_ = true;
    Vector3 centerOfMass_;
    Vector3 inertia_{1, 1, 1};

    // State, kept here between steps.
    Vector3 position_;
    Quaternion rotation_;
    Vector3 prevPosition_;
    Quaternion prevRotation_;
    Vector3 velocity_;
    Vector3 angularVelocity_;
    bool sleeping_ = false;
    bool poseSet_ = false;     // position/rotation written by game code since the last step
    bool moveTarget_ = false;  // MovePosition/MoveRotation pending
    Vector3 movePosition_;
    Quaternion moveRotation_;

    // Forces gathered for the next step, by mode.
    Vector3 force_[4];
    Vector3 torque_[4];

    PhysicsWorld* world_ = nullptr;
    BodyProxy* proxy_ = nullptr;
};

}  // namespace sky
