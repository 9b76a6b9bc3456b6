// The dispatcher's pair test and its near callback (see PhysicsWorldImpl.h).
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace sky {
namespace {

// A shape's box this close to the terrain's box edge is left to Bullet, which
// creates or drops its per-shape state there.
constexpr float kEdge = 1e-3f;
// Height to spare between the body's box and the ground beneath, beyond the
// margins Bullet adds itself.
constexpr float kClearance = 0.05f;
// Bullet keeps the state of few pairs: past this many, forget them all.
constexpr std::size_t kSeenLimit = 64;
// A box spanning more samples than this a side is left to Bullet.
constexpr int kMostSamples = 16;
// After a pair could not be skipped (resting on the ground, say), Bullet has
// it for this many steps before it is looked at again.
constexpr int kRetryAfter = 8;

const ColliderProxy* terrainOf(const btCollisionObject* o) {
    if (o->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return nullptr;
    const auto* ref = static_cast<const ObjRef*>(o->getUserPointer());
    if (!ref || ref->body || !ref->collider || !ref->collider->isTerrain()) return nullptr;
    return ref->collider;
}

bool terrainPair(const btBroadphasePair& pair, TerrainPair& out) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    for (int k = 0; k < 2; ++k) {
        if (k == 1) std::swap(a, b);
        const btCollisionShape* shape = a->getCollisionShape();
        const bool compound = shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
        if (!compound && !shape->isConvex()) continue;
        const ColliderProxy* t = terrainOf(b);
        if (!t) continue;
        out.body = a;
        out.compound = compound ? static_cast<const btCompoundShape*>(shape) : nullptr;
        out.ground = b;
        out.terrain = t;
        return true;
    }
    return false;
}

bool overlapsBy(const btVector3& aLo, const btVector3& aHi, const btVector3& bLo, const btVector3& bHi,
                float e) {
    for (int i = 0; i < 3; ++i)
        if (!(aLo[i] <= bHi[i] - e && aHi[i] >= bLo[i] + e)) return false;
    return true;
}

bool apartBy(const btVector3& aLo, const btVector3& aHi, const btVector3& bLo, const btVector3& bHi,
             float e) {
    for (int i = 0; i < 3; ++i)
        if (aLo[i] > bHi[i] + e || aHi[i] < bLo[i] - e) return true;
    return false;
}

// Grid samples whose cells Bullet could visit for a box spanning [lo, hi]
// (field frame, metres) along one axis, with two cells to spare.
bool sampleRange(float lo, float hi, float cell, int n, int& first, int& last) {
    const float half = 0.5f * static_cast<float>(n - 1);
    float g0 = lo / cell + half, g1 = hi / cell + half;
    if (!std::isfinite(g0) || !std::isfinite(g1)) return false;
    const float edge = static_cast<float>(n + 4);
    g0 = std::clamp(g0, -4.0f, edge);
    g1 = std::clamp(g1, -4.0f, edge);
    // Bullet clamps a box off the grid onto its edge cells.
    first = std::clamp(floorToInt(g0) - 2, 0, n - 2);
    last = std::clamp(ceilToInt(g1) + 2, 1, n - 1);
    return first <= last && last - first <= kMostSamples;
}

bool unturned(const btMatrix3x3& m) {
    return m[0] == btVector3(1, 0, 0) && m[1] == btVector3(0, 1, 0) && m[2] == btVector3(0, 0, 1);
}

}  // namespace

PairDispatcher::PairDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    seen_.reserve(kSeenLimit);
    manifolds_.reserve(8);
    setNearCallback(&PairDispatcher::nearCallback);
}

bool PairDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    return a->checkCollideWith(b) && b->checkCollideWith(a);
}

void PairDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
    auto& self = static_cast<PairDispatcher&>(dispatcher);
    TerrainPair tp;
    if (!terrainPair(pair, tp)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    Seen* seen = self.seen(pair.m_algorithm);
    if (seen && seen->wait > 0) {
        --seen->wait;
    } else if (seen && self.quietTerrainPair(pair, tp, *seen, info)) {
        ++self.quietTerrainSkipped;
        return;
    } else if (seen) {
        seen->wait = kRetryAfter;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (!pair.m_algorithm) return;
    // What the compound was as Bullet last saw it.
    // (A new pair's test may sit where a gone pair's was: one entry each.)
    const int revision = tp.compound ? tp.compound->getUpdateRevision() : 0;
    if (!seen) seen = self.seen(pair.m_algorithm);
    if (seen) {
        seen->revision = revision;
        return;
    }
    if (self.seen_.size() >= kSeenLimit) self.seen_.clear();
    self.seen_.push_back({pair.m_algorithm, revision, 0});
}

PairDispatcher::Seen* PairDispatcher::seen(const btCollisionAlgorithm* algorithm) {
    if (!algorithm) return nullptr;
    for (Seen& s : seen_)
        if (s.algorithm == algorithm) return &s;
    return nullptr;
}

bool PairDispatcher::quietTerrainPair(const btBroadphasePair& pair, const TerrainPair& tp, const Seen& seen,
                                      const btDispatcherInfo& info) {
    if (!skipQuietTerrain || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) return false;
    if (!needsCollision(tp.body, tp.ground)) return false;
    // Bullet rebuilds its per-shape state when the compound changed since it last ran.
    if (tp.compound && seen.revision != tp.compound->getUpdateRevision()) return false;

    // Held contact points are refreshed (and maybe dropped) by every pass.
    manifolds_.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds_);
    for (int m = 0; m < manifolds_.size(); ++m)
        if (manifolds_[m]->getNumContacts() > 0) return false;

    // Clear above every height the walk could reach: no triangle comes near.
    const auto& field = static_cast<const btHeightfieldTerrainShape&>(*tp.ground->getCollisionShape());
    const btVector3 scale = field.getLocalScaling();
    if (!(scale.x() > 0) || !(scale.y() > 0) || !(scale.z() > 0)) return false;
    const btTransform& bodyPose = tp.body->getWorldTransform();
    const btTransform& groundPose = tp.ground->getWorldTransform();
    btVector3 bodyLo, bodyHi, lo, hi;
    tp.body->getCollisionShape()->getAabb(bodyPose, bodyLo, bodyHi);
    if (unturned(groundPose.getBasis())) {
        lo = bodyLo - groundPose.getOrigin();
        hi = bodyHi - groundPose.getOrigin();
    } else {
        tp.body->getCollisionShape()->getAabb(groundPose.inverseTimes(bodyPose), lo, hi);
    }
    const ColliderProxy& terrain = *tp.terrain;
    const int n = terrain.terrainResolution;
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    if (!sampleRange(lo.x(), hi.x(), scale.x(), n, x0, x1) ||
        !sampleRange(lo.z(), hi.z(), scale.z(), n, z0, z1))
        return false;
    const float top = (terrain.highestHeight(x0, x1, z0, z1) - terrain.terrainHalfHeight) * scale.y();
    const float bottom = lo.y() - field.getMargin();
    const float slack = kClearance + 1e-5f * (std::fabs(top) + std::fabs(bottom));
    if (!(bottom > top + slack)) return false;
    if (!tp.compound) return true;

    // Bullet holds a shape's test while the shape's box meets the terrain's,
    // makes one when it starts to, and drops it when it stops: already so?
    const auto& algorithm = static_cast<const btCompoundCollisionAlgorithm&>(*pair.m_algorithm);
    const int parts = tp.compound->getNumChildShapes();
    btVector3 groundLo, groundHi;
    field.getAabb(groundPose, groundLo, groundHi);
    // Each part's box lies within the whole's: all of it well inside the
    // terrain's box, every part meets it.
    if (bodyLo.x() >= groundLo.x() + kEdge && bodyLo.y() >= groundLo.y() + kEdge &&
        bodyLo.z() >= groundLo.z() + kEdge && bodyHi.x() <= groundHi.x() - kEdge &&
        bodyHi.y() <= groundHi.y() - kEdge && bodyHi.z() <= groundHi.z() - kEdge) {
        for (int i = 0; i < parts; ++i)
            if (!algorithm.getChildAlgorithm(i)) return false;
        return true;
    }
    for (int i = 0; i < parts; ++i) {
        tp.compound->getChildShape(i)->getAabb(bodyPose * tp.compound->getChildTransform(i), lo, hi);
        const bool held = algorithm.getChildAlgorithm(i) != nullptr;
        if (held ? !overlapsBy(lo, hi, groundLo, groundHi, kEdge)
                 : !apartBy(lo, hi, groundLo, groundHi, kEdge))
            return false;
    }
    return true;
}

}  // namespace sky
