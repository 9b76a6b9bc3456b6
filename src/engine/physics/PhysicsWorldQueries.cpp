// Ray casts against the world. The broadphase finds the candidates; boxes,
// spheres and capsules are then met exactly here (Bullet's general convex
// cast drifts by centimetres on a long runway box), meshes, hulls and
// terrain by Bullet's triangle casts.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace sky {
namespace {

// Rays without a length are cut at the world's bounds.
constexpr float kLongestRay = 1e5f;

bool layerHit(const ColliderProxy& cp, int mask) {
    const int layer = cp.collider->layer();
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

bool objectWanted(const btCollisionObject* o, const RayFilter& f) {
    const auto* ref = static_cast<const ObjRef*>(o->getUserPointer());
    if (!ref || !ref->collides) return false;
    if (ref->collider && ref->collider->collider->isDestroyed())
        return false;  // gone at the end of this frame
    if (f.ignoreBody && ref->body == f.ignoreBody) return false;
    if (ref->trigger && !f.hitTriggers) return false;
    return !ref->collider || layerHit(*ref->collider, f.layerMask);
}

struct BoxCandidates : public btBroadphaseAabbCallback {
    explicit BoxCandidates(std::vector<const btCollisionObject*>& o) : out(o) {}
    std::vector<const btCollisionObject*>& out;
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// One shape through Bullet's own cast; the hit fraction is along from -> to.
struct ShapeCast : public btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 1, 0};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = r.m_hitNormalLocal;
        inWorld = normalInWorldSpace;
        return r.m_hitFraction;
    }
    bool inWorld = true;
};

struct Ray {
    Vector3 origin, dir;
    float length;
};

// Exact ray against a box, sphere or capsule at `pose`, in metres along the
// ray. A ray that starts inside the shape does not hit it.
bool castPrimitive(const btCollisionShape& shape, const btTransform& pose, const Ray& ray, float& t,
                   Vector3& normal) {
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 lo = (toBt(ray.origin) - pose.getOrigin()) * basis;  // = basis^T * v
    const btVector3 ld = toBt(ray.dir) * basis;
    auto hitAt = [&](float at, const btVector3& localNormal) {
        if (!(at >= 0) || at > ray.length) return false;
        t = at;
        normal = fromBt(basis * localNormal).normalized();
        return true;
    };
    auto sphere = [&](const btVector3& c, float r, float& at) {
        const btVector3 m = lo - c;
        const float b = m.dot(ld);
        const float cc = m.dot(m) - r * r;
        if (cc <= 0) return false;  // inside
        const float disc = b * b - cc;
        if (disc < 0) return false;
        at = -b - std::sqrt(disc);
        return at >= 0;
    };
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            float enter = -1e30f, exit = 1e30f;
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(ld[i]) < 1e-12f) {
                    if (std::fabs(lo[i]) > h[i]) return false;
                    continue;
                }
                float a = (-h[i] - lo[i]) / ld[i], b = (h[i] - lo[i]) / ld[i];
                if (a > b) std::swap(a, b);
                if (a > enter) {
                    enter = a;
                    axis = i;
                }
                exit = std::min(exit, b);
                if (enter > exit) return false;
            }
            if (axis < 0 || enter < 0) return false;  // inside, or behind
            btVector3 n(0, 0, 0);
            n[axis] = ld[axis] > 0 ? -1.0f : 1.0f;
            return hitAt(enter, n);
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            float at = 0;
            if (!sphere(btVector3(0, 0, 0), r, at)) return false;
            return hitAt(at, (lo + ld * at) / r);
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& cap = static_cast<const btCapsuleShape&>(shape);
            const int k = cap.getUpAxis();
            const float r = cap.getRadius(), hh = cap.getHalfHeight();
            // Inside: within r of the core segment.
            btVector3 nearest(0, 0, 0);
            nearest[k] = std::clamp(lo[k], -hh, hh);
            if ((lo - nearest).length2() <= r * r) return false;
            float best = 1e30f;
            btVector3 bestNormal(0, 1, 0);
            // The side: an infinite cylinder, kept where it lies between the caps.
            btVector3 p = lo, q = ld;
            p[k] = 0;
            q[k] = 0;
            const float a = q.dot(q);
            if (a > 1e-12f) {
                const float b = p.dot(q), c = p.dot(p) - r * r;
                const float disc = b * b - a * c;
                if (disc >= 0) {
                    const float at = (-b - std::sqrt(disc)) / a;
                    const btVector3 at3 = lo + ld * at;
                    if (at >= 0 && std::fabs(at3[k]) <= hh) {
                        best = at;
                        bestNormal = (p + q * at) / r;
                    }
                }
            }
            for (float end : {-hh, hh}) {
                btVector3 c(0, 0, 0);
                c[k] = end;
                float at = 0;
                if (sphere(c, r, at) && at < best) {
                    best = at;
                    bestNormal = (lo + ld * at - c) / r;
                }
            }
            return best < 1e29f && hitAt(best, bestNormal);
        }
        default:
            return false;
    }
}

bool isPrimitive(const btCollisionShape& s) {
    const int type = s.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// Any shape: exact for primitives, Bullet's cast for the rest.
bool castShape(const btCollisionObject* o, const btCollisionShape& shape, const btTransform& pose,
               const Ray& ray, float& t, Vector3& normal) {
    if (isPrimitive(shape)) return castPrimitive(shape, pose, ray, t, normal);
    const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + ray.dir * ray.length);
    ShapeCast cb;
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), &shape, pose, cb);
    if (!cb.hasHit()) return false;
    t = cb.m_closestHitFraction * ray.length;
    normal = fromBt(cb.inWorld ? cb.normal : pose.getBasis() * cb.normal).normalized();
    return true;
}

// A terrain as placed in a level: moved, never turned.
bool unturned(const btTransform& pose) {
    return pose.getBasis() == btMatrix3x3::getIdentity();
}

// True when every point given (world) lies above every height of the
// terrain cells beneath them all, so nothing between them can meet the
// ground: an airborne wheel's short ray, checked here in a few compares
// instead of through the triangles. Only small spans are checked (a long one
// crosses too many cells to be worth it).
bool pointsAboveTerrain(const ColliderProxy& cp, const btTransform& pose, const btVector3* points,
                        int count) {
    if (!cp.isTerrain()) return false;
    const int n = cp.terrainResolution;
    const btVector3 scale = cp.shape->getLocalScaling();
    if (!(scale.x() > 0) || !(scale.z() > 0)) return false;
    btVector3 lo = points[0], hi = lo;
    if (unturned(pose)) {
        // The same box as turning each point, for two subtractions.
        for (int i = 1; i < count; ++i) {
            lo.setMin(points[i]);
            hi.setMax(points[i]);
        }
        lo -= pose.getOrigin();
        hi -= pose.getOrigin();
    } else {
        lo = hi = pose.invXform(points[0]);
        for (int i = 1; i < count; ++i) {
            const btVector3 p = pose.invXform(points[i]);
            lo.setMin(p);
            hi.setMax(p);
        }
    }
    const float half = 0.5f * static_cast<float>(n - 1);
    auto cellRange = [&](float p, float q, float cell, int& first, int& last) {
        const float g0 = p / cell + half, g1 = q / cell + half;
        // Off the grid (or NaN): left to the full cast.
        if (!(g0 <= static_cast<float>(n - 1)) || !(g1 >= 0.0f)) return false;
        first = floorToInt(std::max(g0 - 1.0f, 0.0f));
        last = ceilToInt(std::min(g1 + 1.0f, static_cast<float>(n - 1)));
        return first <= last && last - first <= 8;
    };
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    if (!cellRange(lo.x(), hi.x(), scale.x(), x0, x1) || !cellRange(lo.z(), hi.z(), scale.z(), z0, z1))
        return false;
    const float top = cp.highestHeight(x0, x1, z0, z1);
    const float lowest = lo.y() + cp.terrainHalfHeight;
    const float slack = 0.01f + 1e-5f * (std::fabs(top) + std::fabs(lowest));
    return lowest > top + slack;
}

bool passesAboveTerrain(const ColliderProxy& cp, const btTransform& pose, const Ray& ray) {
    const btVector3 ends[2] = {toBt(ray.origin), toBt(ray.origin + ray.dir * ray.length)};
    return pointsAboveTerrain(cp, pose, ends, 2);
}

// Every collider the ray meets on one candidate object; `visit(collider, t, normal)`.
template <class Visit>
void castObject(const btCollisionObject* o, const RayFilter& f, const Ray& ray, Visit&& visit) {
    const auto* ref = static_cast<const ObjRef*>(o->getUserPointer());
    float t = 0;
    Vector3 normal;
    if (ref->collider) {
        if (ref->collider->terrainResolution > 0 &&
            passesAboveTerrain(*ref->collider, o->getWorldTransform(), ray))
            return;
        if (castShape(o, *o->getCollisionShape(), o->getWorldTransform(), ray, t, normal))
            visit(ref->collider, t, normal);
        return;
    }
    const BodyProxy& bp = *ref->body;
    const btTransform& bodyPose = o->getWorldTransform();
    for (std::size_t i = 0; i < bp.solids.size(); ++i) {
        ColliderProxy* cp = bp.solids[i];
        if (!layerHit(*cp, f.layerMask) || cp->collider->isDestroyed()) continue;
        const btTransform pose = bodyPose * bp.compound->getChildTransform(static_cast<int>(i));
        if (castShape(o, *cp->shape, pose, ray, t, normal)) visit(cp, t, normal);
    }
}

}  // namespace

float PhysicsWorld::Impl::rayLength(Vector3 origin, float maxDistance) const {
    if (maxDistance <= kLongestRay) return maxDistance;
    btVector3 lo, hi;
    broadphase->getBroadphaseAabb(lo, hi);
    float farthest = 0;
    if (farthestByAxis) {
        // The farthest corner takes the farther side on every axis: its sum
        // of squares is the largest of the eight (a rounded sum grows with
        // each term), and so is its root.
        Vector3 d;
        for (int i = 0; i < 3; ++i) {
            const float a = lo[i] - origin[i], b = hi[i] - origin[i];
            d[i] = a * a > b * b ? a : b;
        }
        farthest = d.magnitude();
    } else {
        for (int i = 0; i < 8; ++i) {
            Vector3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
            farthest = std::max(farthest, (corner - origin).magnitude());
        }
    }
    return std::min(kLongestRay, farthest + 1.0f);
}

namespace {

// How much larger than the query a kept box of still objects is taken: a
// plane at 100 m/s asks the broadphase again about every tenth frame.
constexpr float kStillMargin = 20.0f;

bool isStill(const btCollisionObject* o) {
    const auto* ref = static_cast<const ObjRef*>(o->getUserPointer());
    return ref && ref->collider && !ref->body;
}

// The broadphase box of an object, as its tree holds it.
const btDbvtVolume* treeBox(const btCollisionObject* o) {
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    return proxy && proxy->leaf ? &proxy->leaf->volume : nullptr;
}

}  // namespace

// A ray as the broadphase walks it (BT_LARGE_FLOAT for an axis it does not move along).
struct PhysicsWorld::Impl::TreeRay : public btBroadphaseRayCallback {
    TreeRay(Vector3 origin, Vector3 dir, float length) : from(toBt(origin)) {
        const btVector3 d = toBt(dir);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1 / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    // The very test the broadphase makes of each box on its way down the tree;
    // a box that passes has parents that pass, so the object would be reported.
    bool meets(const btDbvtVolume& v) const {
        btVector3 bounds[2] = {v.Mins(), v.Maxs()};
        btScalar tmin = 1;
        return btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, tmin, 0, m_lambda_max);
    }
    btVector3 from;
    std::vector<const btCollisionObject*>* out = nullptr;
};

StillCandidates& PhysicsWorld::Impl::stillAround(Vector3 lo, Vector3 hi) {
    ++queryClock;
    StillCandidates* oldest = &still[0];
    for (StillCandidates& s : still) {
        if (s.revision == stillRevision && lo.x >= s.lo.x && lo.y >= s.lo.y && lo.z >= s.lo.z &&
            hi.x <= s.hi.x && hi.y <= s.hi.y && hi.z <= s.hi.z) {
            s.lastUse = queryClock;
            return s;
        }
        if (s.lastUse < oldest->lastUse) oldest = &s;
    }
    StillCandidates& s = *oldest;
    const Vector3 margin(kStillMargin, kStillMargin, kStillMargin);
    s.lo = lo - margin;
    s.hi = hi + margin;
    s.revision = stillRevision;
    s.lastUse = queryClock;
    ++stillListsTaken;
    boxCandidates(s.lo, s.hi);
    s.objects.clear();
    for (const btCollisionObject* o : candidates)
        if (isStill(o)) s.objects.push_back(o);
    return s;
}

const btDbvtVolume* PhysicsWorld::Impl::movingBox(const btCollisionObject* o, MovingBox& box) const {
    if (!box.stale) return treeBox(o);
    if (!box.queryValid) {
        // As Bullet would box it here, less the sweep of a step it has not taken.
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        const btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
        box.query = btDbvtVolume::FromMM(lo - reach, hi + reach);
        box.queryValid = true;
    }
    return &box.query;
}

// The broadphase's boxes of still objects only shrink between revisions
// (one moving to its tree of resting objects is boxed tightly again), so a
// kept list stays a superset; each box is tested as it is now, exactly as
// the broadphase would, and the set found is the broadphase's own.
template <class Meets>
void PhysicsWorld::Impl::keptCandidates(Vector3 lo, Vector3 hi, const RayFilter& f, Meets&& meets) {
    if (!deferBoxes) refreshMovingBoxes(true);
    const StillCandidates& s = stillAround(lo, hi);
    candidates.clear();
    for (const btCollisionObject* o : s.objects) {
        const btDbvtVolume* v = treeBox(o);
        if (v && meets(*v)) candidates.push_back(o);
    }
    // Bodies and what rides on them move every step: asked afresh, and only
    // when the query could hit them (the nearest hit skips the rest anyway).
    auto consider = [&](const btCollisionObject* o, MovingBox& box) {
        if (!objectWanted(o, f)) return;
        const btDbvtVolume* v = movingBox(o, box);
        if (v && meets(*v)) candidates.push_back(o);
    };
    for (const auto& bp : bodies) {
        if (bp->body && bp->inWorld) consider(bp->body.get(), bp->box);
        for (ColliderProxy* cp : bp->triggers)
            if (cp->object && cp->objectInWorld) consider(cp->object.get(), cp->box);
    }
}

void PhysicsWorld::Impl::boxCandidatesKept(Vector3 lo, Vector3 hi, const RayFilter& f) {
    if (!cacheStill) {
        refreshMovingBoxes();
        boxCandidates(lo, hi);
        return;
    }
    const btDbvtVolume box = btDbvtVolume::FromMM(toBt(lo), toBt(hi));
    keptCandidates(lo, hi, f, [&](const btDbvtVolume& v) { return Intersect(v, box); });
}

void PhysicsWorld::Impl::rayCandidates(Vector3 origin, Vector3 dir, float length, const RayFilter& f) {
    TreeRay ray(origin, dir, length);
    if (cacheStill) {
        const Vector3 end = origin + dir * length;
        keptCandidates(Vector3::Min(origin, end), Vector3::Max(origin, end), f,
                       [&](const btDbvtVolume& v) { return ray.meets(v); });
        return;
    }
    refreshMovingBoxes();
    candidates.clear();
    ray.out = &candidates;
    broadphase->rayTest(ray.from, toBt(origin + dir * length), ray);
}

void PhysicsWorld::Impl::boxCandidates(Vector3 lo, Vector3 hi) {
    candidates.clear();
    BoxCandidates cb(candidates);
    broadphase->aabbTest(toBt(lo), toBt(hi), cb);
}

void PhysicsWorld::Impl::dropTerrainsBelow(Vector3 lo, Vector3 hi) {
    // An unturned terrain needs only the two extreme corners; a turned one all eight.
    const btVector3 extremes[2] = {toBt(lo), toBt(hi)};
    btVector3 corners[8];
    bool allCorners = false;
    std::erase_if(candidates, [&](const btCollisionObject* o) {
        const auto* ref = static_cast<const ObjRef*>(o->getUserPointer());
        if (!ref || !ref->collider || ref->body || !ref->collider->isTerrain()) return false;
        const btTransform& pose = o->getWorldTransform();
        if (unturned(pose)) return pointsAboveTerrain(*ref->collider, pose, extremes, 2);
        if (!allCorners) {
            for (int i = 0; i < 8; ++i)
                corners[i] = btVector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
            allCorners = true;
        }
        return pointsAboveTerrain(*ref->collider, pose, corners, 8);
    });
}

bool PhysicsWorld::Impl::rayCast(Vector3 origin, Vector3 direction, float maxDistance, const RayFilter& f,
                                 RayResult& out) {
    const Vector3 d = direction.normalized();
    if (!(maxDistance > 0) || d.sqrMagnitude() == 0 || !std::isfinite(origin.sqrMagnitude())) return false;
    const float length = rayLength(origin, maxDistance);
    rayCandidates(origin, d, length, f);
    return closestAmong(origin, d, length, f, out);
}

bool PhysicsWorld::Impl::closestAmong(Vector3 origin, Vector3 d, float length, const RayFilter& f,
                                      RayResult& out) const {
    const Ray ray{origin, d, length};
    ColliderProxy* best = nullptr;
    float bestT = 0;
    Vector3 bestNormal;
    for (const btCollisionObject* o : candidates) {
        if (!objectWanted(o, f)) continue;
        castObject(o, f, ray, [&](ColliderProxy* cp, float t, Vector3 n) {
            // Equal distances go to the older collider, whatever order the candidates came in.
            if (best && (t > bestT || (t == bestT && cp->id > best->id))) return;
            best = cp;
            bestT = t;
            bestNormal = n;
        });
    }
    if (!best) return false;
    out.collider = best;
    out.distance = bestT;
    out.point = origin + d * bestT;
    out.normal = bestNormal;
    return true;
}

void PhysicsWorld::Impl::rayCastAll(Vector3 origin, Vector3 direction, float maxDistance, const RayFilter& f,
                                    std::vector<RayResult>& out) {
    out.clear();
    const Vector3 d = direction.normalized();
    if (!(maxDistance > 0) || d.sqrMagnitude() == 0 || !std::isfinite(origin.sqrMagnitude())) return;
    Ray ray{origin, d, rayLength(origin, maxDistance)};
    rayCandidates(origin, d, ray.length, f);
    for (const btCollisionObject* o : candidates) {
        if (!objectWanted(o, f)) continue;
        castObject(o, f, ray, [&](ColliderProxy* cp, float t, Vector3 n) {
            RayResult r;
            r.collider = cp;
            r.distance = t;
            r.point = origin + d * t;
            r.normal = n;
            out.push_back(r);
        });
    }
    // A total order (a collider is met once), so the plain sort needs no scratch buffer.
    std::sort(out.begin(), out.end(), [](const RayResult& x, const RayResult& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.collider->id < y.collider->id;
    });
}

}  // namespace sky
