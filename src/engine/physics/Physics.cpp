/*
 * Answers static scene queries by passing them to the current physics world. Each ray first brings
 * that world in line with the scene, then casts with a filter made from the caller's mask and
 * trigger choice, and the internal results are turned into public hits. With no current world,
 * rays report no hit and setters do nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorldImpl.h"

namespace sky {
namespace {

void fill(const RayResult& r, RaycastHit& hit) {
    hit.point = r.point;
    hit.normal = r.normal;
    hit.distance = r.distance;
    hit.collider = r.collider->collider;
    // Ground and walls without a body leave rigidbody null, and the transform then falls back to
    // the collider's own.
    hit.rigidbody = r.collider->body ? r.collider->body->rb : nullptr;
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : hit.collider->transform();
}

RayFilter filterFor(Vector3 origin, int layerMask, QueryTriggerInteraction triggers) {
    RayFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide;
    f.origin = origin;
    return f;
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return false;
    PhysicsWorld::Impl& impl = w->impl();
    impl.syncForQuery();
    RayResult r;
    if (!impl.rayCast(origin, direction, maxDistance, filterFor(origin, layerMask, triggers), r))
        return false;
    fill(r, hit);
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                        int layerMask, QueryTriggerInteraction triggers) {
    hits.clear();
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return 0;
    PhysicsWorld::Impl& impl = w->impl();
    impl.syncForQuery();
    // The world owns this buffer and uses it for each call, so results are copied out into hits
    // before returning.
    impl.rayCastAll(origin, direction, maxDistance, filterFor(origin, layerMask, triggers), impl.allHits);
    hits.resize(impl.allHits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) fill(impl.allHits[i], hits[i]);
    return static_cast<int>(hits.size());
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->syncForQuery();
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::current();
    // Without a world this still gives a usual downward pull, whereas setGravity drops its value
    // in that case.
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::setGravity(Vector3 g) {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->setGravity(g);
}

}  // namespace sky
