#pragma once
// The Bullet side of the physics world. Private to engine/physics: nothing
// outside this folder includes it (or Bullet).
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Transform.h"

namespace sky {

inline btVector3 toBt(Vector3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 fromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(Quaternion q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion fromBt(const btQuaternion& q) {
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

// Floor and ceiling of a float well within int range, without a libm call.
inline int floorToInt(float f) {
    const int i = static_cast<int>(f);
    return static_cast<float>(i) > f ? i - 1 : i;
}
inline int ceilToInt(float f) {
    const int i = static_cast<int>(f);
    return static_cast<float>(i) < f ? i + 1 : i;
}

struct BodyProxy;
struct ColliderProxy;

// The transforms a placement depends on (an object's own, then its parents
// up to its body or the root) and their versions when it was last placed.
// While every one still has that version, nothing on the chain was set,
// moved or re-parented, so the placement hash cannot have changed either:
// a few compares instead of walking and hashing the chain. Checked from the
// object upwards and stopped at the first change, so a parent is read only
// while the child it was recorded through is still under it.
struct PlacementChain {
    static constexpr int kMax = 8;
    const Transform* links[kMax] = {};
    std::uint32_t versions[kMax] = {};
    int count = -1;  // unknown, or longer than kMax: fall back to the hash

    void record(const Transform* t, const Transform* stop) {
        count = 0;
        for (; t && t != stop; t = t->parent()) {
            if (count == kMax) {
                count = -1;
                return;
            }
            links[count] = t;
            versions[count] = t->version();
            ++count;
        }
    }
    bool unchanged() const {
        if (count < 0) return false;
        for (int i = 0; i < count; ++i)
            if (links[i]->version() != versions[i]) return false;
        return true;
    }
    // Marks every link, so that moving one bumps Transform::watchedPlacementsVersion().
    void watch() const {
        for (int i = 0; i < count; ++i) links[i]->watchPlacement();
    }
};

// The local scales of a body's transform and those above it, when its
// colliders' scales were last checked. While they are the same, moving the
// body cannot have changed the scale of a collider whose own chain is
// unchanged: a scale is the product of the local scales up to the root.
struct ScaleChain {
    static constexpr int kMax = 8;
    Vector3 scales[kMax];
    int count = -1;  // unknown, or longer than kMax

    void record(const Transform* t) {
        count = 0;
        for (; t; t = t->parent()) {
            if (count == kMax) {
                count = -1;
                return;
            }
            scales[count++] = t->localScale();
        }
    }
    bool unchanged(const Transform* t) const {
        if (count < 0) return false;
        int i = 0;
        for (; t; t = t->parent(), ++i) {
            if (i == count) return false;
            const Vector3 s = t->localScale();
            if (!(s.x == scales[i].x && s.y == scales[i].y && s.z == scales[i].z)) return false;
        }
        return i == count;
    }
};

// The broadphase box of an object that moves with a body. Bullet refreshes
// the box of every active object at the start of each step, so a move
// between steps only marks it stale; queries meanwhile test a box of their
// own, taken once per move from the object's pose. A box refreshed twice
// more per step (once when the flight model turns the body, once after the
// step) was most of what moving a body cost.
struct MovingBox {
    bool stale = false;       // moved since the broadphase last saw it
    bool queryValid = false;  // `query` is the object's box where it is now
    btDbvtVolume query;
};

// What a Bullet collision object stands for (its user pointer).
struct ObjRef {
    BodyProxy* body = nullptr;          // the body it moves with, if any
    ColliderProxy* collider = nullptr;  // the collider; null for a body's compound
    bool trigger = false;
    bool collides = true;  // false for a body without solid colliders
};

struct ColliderProxy {
    Collider* collider = nullptr;
    std::uint32_t id = 0;
    BodyProxy* body = nullptr;  // owner as of the last structure pass
    bool ownerDirty = true;
    bool shapeDirty = true;
    bool usable = false;  // a shape was built

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> vertexData;
    std::vector<int> indexData;
    std::vector<float> heightData;
    int terrainResolution = 0;    // heights per side, when heightData holds a terrain
    float terrainHalfHeight = 0;  // the shape's centre above its lowest possible height
    btVector3 offset{0, 0, 0};    // shape centre in the object's frame (scaled)
    Vector3 bakedScale{1, 1, 1};
    float volume = 0;
    bool convex = true;

    // Own collision object: static colliders and every trigger have one.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    ObjRef ref;
    btTransform local = btTransform::getIdentity();  // shape pose in the body's frame (origin, not CoM)
    std::uint64_t placement = 0;                     // hash of the transform chain at the last sync
    PlacementChain chain;                            // what `placement` was taken from
    int childIndex = -1;
    MovingBox box;  // of `object`, when it rides on a body (a trigger)

    // A terrain's highest height (metres above its lowest possible) over the
    // samples x0..x1, z0..z1 (inclusive, within the grid).
    float highestHeight(int x0, int x1, int z0, int z1) const {
        float top = -1e30f;
        const std::size_t n = static_cast<std::size_t>(terrainResolution);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                top =
                    std::max(top, heightData[static_cast<std::size_t>(z) * n + static_cast<std::size_t>(x)]);
        return top;
    }
    bool isTerrain() const {
        return terrainResolution >= 2 && heightData.size() == static_cast<std::size_t>(terrainResolution) *
                                                                  static_cast<std::size_t>(terrainResolution);
    }
};

struct BodyProxy {
    Rigidbody* rb = nullptr;
    std::uint32_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool rebuild = true;
    bool massDirty = true;
    bool kinematicInWorld = false;
    ObjRef ref;
    std::vector<ColliderProxy*> solids;
    std::vector<ColliderProxy*> triggers;
    int wheelCount = 0;
    int groundedWheels = 0;
    std::uint64_t placement = 0;
    PlacementChain chain;     // what `placement` was taken from
    bool moved = false;       // teleported in this sync: children check their scale
    bool scalesKept = false;  // moved, but with the scales its colliders were checked at
    ScaleChain scaleChain;
    MovingBox box;  // of `body`
    // Going into the last step, for collision reports.
    Vector3 preVelocity, preAngular, preCenter;
    Vector3 pendingDv;  // queued velocity change before the wheels add theirs
};

// Which pairs of objects Bullet looks at: never two parts of one body, never
// two static objects, a trigger only with something on a body, and two solid
// objects only when one of them is dynamic.
struct PairFilter : public btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    static bool pairs(const ObjRef& a, const ObjRef& b);
};

// The pair filter has decided already; Bullet's own test would drop pairs
// of a sleeping body and a static trigger.
//
// A body flying over a terrain stays paired with it (the terrain's box
// reaches up to its highest hill), and Bullet's narrow phase then walks
// every cell under each of the body's shapes to find nothing. The near
// callback skips that walk when it can change nothing: the body's box is
// clear above every height beneath it, no contact is held, Bullet's state
// for each shape is already what the walk would leave it at, and the body's
// shape is the one Bullet last saw. Anything else goes to Bullet's own callback.
// A body's shape (a compound of its solids, or one convex shape: a trigger,
// or a body with no solids) paired with a static terrain.
struct TerrainPair {
    const btCollisionObject* body = nullptr;
    const btCompoundShape* compound = nullptr;  // null for a convex shape
    const btCollisionObject* ground = nullptr;
    const ColliderProxy* terrain = nullptr;
};

class PairDispatcher : public btCollisionDispatcher {
public:
    explicit PairDispatcher(btCollisionConfiguration* config);
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

    bool skipQuietTerrain = true;
    std::uint64_t quietTerrainSkipped = 0;

private:
    // A body-terrain pair Bullet has run: the compound's revision then (Bullet
    // rebuilds its per-shape state when it changes), and how many steps to
    // leave the pair to Bullet before looking at it again.
    struct Seen {
        const btCollisionAlgorithm* algorithm;
        int revision;
        int wait;
    };

    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    Seen* seen(const btCollisionAlgorithm* algorithm);
    bool quietTerrainPair(const btBroadphasePair& pair, const TerrainPair& tp, const Seen& seen,
                          const btDispatcherInfo& info);

    std::vector<Seen> seen_;
    btManifoldArray manifolds_;  // scratch
};

struct RayFilter {
    int layerMask = Physics::DefaultRaycastLayers;
    bool hitTriggers = false;
    const BodyProxy* ignoreBody = nullptr;
    Vector3 origin;
};

struct RayResult {
    ColliderProxy* collider = nullptr;
    float distance = 0;
    Vector3 point, normal;
};

// Still objects (colliders without a body: they move only when the world
// places them anew) whose boxes meet a box somewhat larger than a query's,
// kept so that the next queries nearby need not walk the broadphase. Valid
// while no still object was added, removed or moved since it was taken.
struct StillCandidates {
    Vector3 lo, hi;
    std::uint64_t revision = 0;  // the world's still revision when taken; 0: empty
    std::uint64_t lastUse = 0;
    std::vector<const btCollisionObject*> objects;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<PairDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter filter;

    std::vector<std::unique_ptr<BodyProxy>> bodies;         // in order of arrival
    std::vector<std::unique_ptr<ColliderProxy>> colliders;  // in order of arrival
    std::vector<WheelCollider*> wheels;
    std::vector<RayResult> wheelHits;                  // scratch, one per wheel
    std::vector<WheelCollider::Ray> wheelRays;         // scratch, one per wheel
    std::vector<RayResult> allHits;                    // scratch for RaycastAll
    std::vector<const btCollisionObject*> candidates;  // scratch: objects a ray's box meets
    // A few boxes of still objects: the altitude ray, the ground checks and
    // the wheels each keep asking about nearly the same place.
    StillCandidates still[4];
    std::uint64_t stillRevision = 1;  // bumped whenever a still object is added, removed or moved
    std::uint64_t queryClock = 0;
    std::uint64_t stillListsTaken = 0;
    bool cacheStill = true;      // off only to compare with the broadphase's own answer
    bool farthestByAxis = true;  // off, to compare: a ray without end measured to all eight corners
    bool deferBoxes = true;      // off, to compare: every moving box refreshed before anything reads it
    ContactTracker contacts;

    std::uint32_t nextId = 1;
    bool structureDirty = false;
    Vector3 gravity{0, -9.81f, 0};
    std::uint64_t steps = 0;
    // Transform::placementsVersion() when bodies and colliders last matched
    // their transforms (0: never).
    std::uint64_t placementsSynced = 0;

    // Steps 1 and 2 of the order in PhysicsWorld.h.
    void prune();
    void syncStructure();
    void syncBodies();
    void syncColliders();
    void syncCollider(ColliderProxy& cp);
    // Takes a collider's chain (see PlacementChain) and watches it.
    void recordChain(ColliderProxy& cp, const Transform* t, const Transform* stop);
    // Transform::watchedPlacementsVersion() when every collider was last
    // checked (0: never); while it stays, only bodies moved by hand can have
    // moved a collider.
    std::uint64_t collidersWatched = 0;
    bool unwatchedChains = false;  // some collider's chain is too long to watch
    // Everything, before a step.
    void sync() {
        const bool placed = placementsChanged();
        syncStructure();
        if (!placed) return;
        syncBodies();
        syncColliders();
        syncStructure();  // a scale change rebuilds shapes
        placementsSynced = Transform::placementsVersion();
    }
    // Before a query: bodies moved by hand matter there; static colliders
    // moved by hand are picked up at the next step (or Physics::SyncTransforms).
    void syncForQuery() {
        const bool placed = placementsChanged();
        syncStructure();
        if (placed) syncBodies();
    }
    // Walking every collider's chain of parents is most of a quiet step's
    // own cost; when no transform anywhere was placed since every body and
    // collider last matched its transform, none of them can have moved.
    bool placementsChanged() const {
        return structureDirty || Transform::placementsVersion() != placementsSynced;
    }

    void stepWheels(float dt);
    void integrate(float dt);
    void readBack();

    bool rayCast(Vector3 origin, Vector3 direction, float maxDistance, const RayFilter& filter,
                 RayResult& out);
    void rayCastAll(Vector3 origin, Vector3 direction, float maxDistance, const RayFilter& filter,
                    std::vector<RayResult>& out);
    float rayLength(Vector3 origin, float maxDistance) const;
    // `candidates`: the objects whose broadphase boxes the ray or box meets,
    // the still ones taken from a kept list when caching is on. Moving
    // objects the filter leaves out may be left out.
    void rayCandidates(Vector3 origin, Vector3 dir, float length, const RayFilter& filter);
    void boxCandidatesKept(Vector3 lo, Vector3 hi, const RayFilter& filter);
    void boxCandidates(Vector3 lo, Vector3 hi);
    struct TreeRay;
    // Still objects from a kept list around [lo, hi] and every moving one
    // the filter wants, each kept when `meets` its box.
    template <class Meets>
    void keptCandidates(Vector3 lo, Vector3 hi, const RayFilter& filter, Meets&& meets);
    StillCandidates& stillAround(Vector3 lo, Vector3 hi);
    void stillChanged() { ++stillRevision; }
    // Takes out of `candidates` the terrains the box [lo, hi] lies wholly
    // above: no ray within it can meet them.
    void dropTerrainsBelow(Vector3 lo, Vector3 hi);
    // The nearest hit among `candidates` (dir unit, length finite).
    bool closestAmong(Vector3 origin, Vector3 dir, float length, const RayFilter& filter,
                      RayResult& out) const;

    BodyProxy* findBody(const Rigidbody* rb) const;
    ColliderProxy* findCollider(const Collider* c) const;
    BodyProxy* ownerOf(const Collider& c) const;
    Rigidbody* ownerOf(const WheelCollider& w) const;

    // Moving objects' boxes (see MovingBox).
    void boxMoved(MovingBox& box) {
        box.stale = true;
        box.queryValid = false;
    }
    void refreshBox(btCollisionObject* o, MovingBox& box) {
        world->updateSingleAabb(o);
        box.stale = false;
    }
    // Every stale box (with `all`, every box) into the broadphase now, for
    // a query that walks it.
    void refreshMovingBoxes(bool all = false);
    // Before a step of `dt`: what Bullet will not refresh itself is refreshed here.
    void settleBoxesForStep(float dt);
    // The box a query tests for a moving object: the broadphase's, or while
    // that is stale the object's own where it is now.
    const btDbvtVolume* movingBox(const btCollisionObject* o, MovingBox& box) const;

    void buildShape(ColliderProxy& cp);
    void removeObject(ColliderProxy& cp);
    void placeCollider(ColliderProxy& cp);
    void placeTriggers(BodyProxy& bp);
    void takeOut(BodyProxy& bp);
    void rebuildBody(BodyProxy& bp);
    void updateMass(BodyProxy& bp);
    void computeMass(BodyProxy& bp, Vector3& com, Vector3& inertia) const;
    btTransform comTransform(const BodyProxy& bp) const;
};

// Hash of a transform and its parents up to (not including) `stop`: changes
// whenever any of them is placed anew or the chain itself changes.
std::uint64_t placementHash(const Transform* t, const Transform* stop);

// Takes the placement of `t` (up to `stop`) into `hash`, recording its chain.
inline void notePlacement(const Transform* t, const Transform* stop, std::uint64_t& hash,
                          PlacementChain& chain) {
    hash = placementHash(t, stop);
    chain.record(t, stop);
}
// Whether the chain of `t` (up to `stop`) may differ from the one `hash`
// was taken from; the chain's versions answer when they still match.
inline bool placementMoved(const Transform* t, const Transform* stop, std::uint64_t hash,
                           const PlacementChain& chain) {
    return !chain.unchanged() && placementHash(t, stop) != hash;
}

}  // namespace sky
