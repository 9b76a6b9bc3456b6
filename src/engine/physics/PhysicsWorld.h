#pragma once
// The physics system: one Bullet world per engine, holding every enabled
// rigid body, collider and wheel of the loaded scenes. Components add
// themselves when enabled and leave when disabled or destroyed, so a scene
// change empties it without any reset.
//
// One fixed step (fixedStep, after every component's FixedUpdate), in order:
//
//   1  structure: colliders find their body (the nearest enabled Rigidbody
//      above them) or stay static; changed shapes and bodies are rebuilt
//   2  placement: a body whose Transform was set by game code is teleported
//      there (a kinematic one simply moves); moved static colliders follow
//   3  wheels: each enabled wheel casts its suspension ray and adds its
//      spring, drive, brake and friction forces to its body
//   4  velocities: forces, gravity, then drag (v *= 1 / (1 + drag * dt)),
//      frozen axes and the angular speed limit, for every awake dynamic body
//   5  Bullet: one step of exactly dt (contacts, collisions, positions)
//   6  read back: each dynamic body's Transform follows the body
//   7  events: trigger exit, enter, stay, then collision enter, delivered
//      to the components of the colliders' objects and their bodies' objects
//
// Queries (Physics::Raycast) run step 1 and the bodies' part of step 2
// first, so they see bodies where game code put them.
#include <cstdint>
#include <memory>

#include "engine/scene/Engine.h"
#include "shared/Vector3.h"

namespace sky {

class Collider;
class Rigidbody;
class WheelCollider;
class Scene;

class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the running engine; null when there is none.
    static PhysicsWorld* current();

    const char* name() const override { return "physics"; }
    int order() const override { return 0; }
    void fixedStep(float dt) override;
    void sceneLoaded(Scene& scene) override;

    // Metres per second squared, (0, -9.81, 0) unless changed.
    Vector3 gravity() const;
    void setGravity(Vector3 g);
    std::uint64_t stepCount() const;
    int bodyCount() const;
    int colliderCount() const;
    // Body-terrain pairs whose narrow phase was skipped since it could find
    // nothing (see PairDispatcher); on by default, off only to compare.
    std::uint64_t quietTerrainPairsSkipped() const;
    void setSkipQuietTerrainPairs(bool on);
    // Queries near the last ones take still colliders from a kept list
    // instead of the broadphase (see StillCandidates); on by default, off only to compare.
    void setCacheStillCandidates(bool on);
    // How often a query has walked the broadphase for still colliders.
    std::uint64_t stillListsTaken() const;
    // A body or trigger that moves between steps leaves its broadphase box to
    // Bullet's own refresh at the next step (see MovingBox); on by default,
    // off only to compare.
    void setDeferMovingBoxes(bool on);
    // A moving object's broadphase box reaches ahead along its way, so it is
    // re-filed every few steps rather than every step; on by default, off
    // only to compare.
    void setBoxLead(bool on);
    // A ray without an end is cut at the world's farthest corner from its
    // origin, found axis by axis; on by default, off (all eight corners
    // measured) only to compare.
    void setFarthestCornerByAxis(bool on);

    // Engine use, called by the components themselves.
    void addBody(Rigidbody* body);
    void removeBody(Rigidbody* body);
    void bodyChanged(Rigidbody* body, bool rebuild);
    // Whether game code has set the body's Transform since the world last
    // placed it: the body goes there at the next step, so that is its pose.
    bool placedByGameCode(const Rigidbody& body) const;
    void addCollider(Collider* collider);
    void removeCollider(Collider* collider);
    void colliderChanged(Collider* collider);
    void addWheel(WheelCollider* wheel);
    void removeWheel(WheelCollider* wheel);
    // Brings the Bullet side fully up to date with the scene (steps 1 and 2).
    void syncForQuery();
    // Step 1 only, and only when something changed: cheap enough for getters.
    void syncStructure();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sky
