/*
 * Keeps a Bullet world in step with the scene's bodies, colliders and wheels and advances it one
 * fixed step at a time. Registration and change calls mostly mark proxies dirty; a structure pass
 * turns those marks into Bullet objects, and a placement pass copies over transforms that were set
 * by hand. Wheels, forces, Bullet's step, the read-back and contact delivery then follow in that
 * order. A body's solid colliders become children of its compound, while triggers and bodiless
 * colliders are objects of their own. Bullet holds raw pointers, so objects must leave its world
 * before their shapes or proxies are freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/Scene.h"

namespace sky {

SKY_ENGINE_SYSTEM(PhysicsWorld)

namespace {

// The newest world takes this over on construction. A destructor clears it only if it still points
// at that world, so destroying an older world leaves the newer one current.
PhysicsWorld* g_current = nullptr;

// How far ahead a moving object's broadphase box reaches, in halves of its size.
constexpr float kBoxLead = 1.0f;

// Bullet multiplies the two frictions of a pair; this gives the usual 0.6 for two default surfaces.
constexpr float kFriction = 0.7746f;

btTransform poseOf(Vector3 p, Quaternion q) {
    return btTransform(toBt(q), toBt(p));
}

btTransform worldPoseOf(const Transform* t) {
    return poseOf(t->position(), t->rotation());
}

btTransform offsetBy(const btVector3& offset) {
    btTransform o = btTransform::getIdentity();
    o.setOrigin(offset);
    return o;
}

// The tolerance is absolute and per axis: 1 against 1.00001 counts as a new scale and leads to a
// new shape. A NaN fails the comparison and so counts as different too.
bool sameScale(Vector3 a, Vector3 b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bullet drops a body whose bounds overflow; better to stop it and say why.
void refuseMotion(const Rigidbody& r, const char* what) {
    Log::warning("Rigidbody on '" + r.gameObject()->path() + "': " + what +
                 " is not a finite number; the body is stopped");
}

// A frozen axis gets factor 0, which cancels Bullet's impulses along it, and a free one gets 1.
// Freezing y alone gives (1, 0, 1).
btVector3 factors(bool x, bool y, bool z) {
    return btVector3(x ? 0.0f : 1.0f, y ? 0.0f : 1.0f, z ? 0.0f : 1.0f);
}

}  // namespace

// Mixes the address and version of each transform from t up to, but not including, stop. The
// address shows a changed parent, the version a change to a link that stayed in the chain. With
// the body's transform as stop, moving the body leaves its colliders' hashes as they were. An
// empty chain gives the bare starting value.
std::uint64_t placementHash(const Transform* t, const Transform* stop) {
    std::uint64_t h = 1469598103934665603ull;
    for (; t && t != stop; t = t->parent()) {
        h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t))) * 1099511628211ull;
        h = (h ^ t->version()) * 1099511628211ull;
    }
    return h;
}

// Two bodiless objects never pair, and neither do two parts of one body. A trigger then meets
// whatever is left, but two solids need at least one body that is not kinematic: a kinematic lift
// against a static floor is dropped, a dynamic crate on either is kept.
bool PairFilter::pairs(const ObjRef& a, const ObjRef& b) {
    if (!a.collides || !b.collides) return false;
    if (!a.body && !b.body) return false;
    if (a.body == b.body) return false;
    if (a.trigger || b.trigger) return true;
    auto dynamic = [](const ObjRef& r) { return r.body && !r.body->kinematicInWorld; };
    return dynamic(a) || dynamic(b);
}

// The client object of a proxy is the collision object, and its user pointer must be an ObjRef. An
// object without one pairs with nothing.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    const auto* ra = static_cast<const ObjRef*>(oa->getUserPointer());
    const auto* rb = static_cast<const ObjRef*>(ob->getUserPointer());
    return ra && rb && pairs(*ra, *rb);
}

// ---------------------------------------------------------------------------
// The world and its members

PhysicsWorld::Impl::Impl() {
    // Bullet's default pools hold 4096 contact manifolds (3.6 MB) up front;
    // a level has a handful of bodies, and past the pool Bullet allocates as needed.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher = std::make_unique<PairDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // A moving object's box is stretched half its size ahead along its way, so that
    // Bullet re-files it in the tree (and looks for new neighbours) every few steps
    // instead of every one. Neighbours met early only cost a look that finds no contact.
    broadphase->setVelocityPrediction(kBoxLead);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    world->setGravity(toBt(gravity));
    world->getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects get new bounds only when they move (step 2); Bullet
    // need not refresh all of them every step.
    world->setForceUpdateAllAabbs(false);
    bodies.reserve(16);
    colliders.reserve(256);
    wheels.reserve(16);
    wheelHits.reserve(16);
    allHits.reserve(64);
    candidates.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
    // Out of the world first: Bullet's destructor still walks what it holds.
    for (auto& cp : colliders) removeObject(*cp);
    for (auto& bp : bodies) takeOut(*bp);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components can outlive the world, so their back pointers are cleared before the proxies go;
    // otherwise a later call on them would follow a pointer into freed memory.
    for (auto& bp : impl_->bodies) {
        bp->rb->world_ = nullptr;
        bp->rb->proxy_ = nullptr;
    }
    for (auto& cp : impl_->colliders) {
        cp->collider->world_ = nullptr;
        cp->collider->proxy_ = nullptr;
    }
    for (WheelCollider* w : impl_->wheels) {
        w->world_ = nullptr;
        w->setBody(nullptr);
    }
    impl_.reset();
    if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::current() {
    return g_current;
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::setGravity(Vector3 g) {
    impl_->gravity = g;
    impl_->world->setGravity(toBt(g));
}
std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}

std::uint64_t PhysicsWorld::quietTerrainPairsSkipped() const {
    return impl_->dispatcher->quietTerrainSkipped;
}
void PhysicsWorld::setSkipQuietTerrainPairs(bool on) {
    impl_->dispatcher->skipQuietTerrain = on;
}
void PhysicsWorld::setCacheStillCandidates(bool on) {
    impl_->cacheStill = on;
}
void PhysicsWorld::setBoxLead(bool on) {
    impl_->broadphase->setVelocityPrediction(on ? kBoxLead : 0.0f);
}
void PhysicsWorld::setFarthestCornerByAxis(bool on) {
    impl_->farthestByAxis = on;
}
void PhysicsWorld::setDeferMovingBoxes(bool on) {
    impl_->deferBoxes = on;
}
std::uint64_t PhysicsWorld::stillListsTaken() const {
    return impl_->stillListsTaken;
}

void PhysicsWorld::syncForQuery() {
    impl_->sync();
}
void PhysicsWorld::syncStructure() {
    impl_->syncStructure();
}

void PhysicsWorld::sceneLoaded(Scene&) {
    // Everything of the old scene left through OnDisable; drop whatever a
    // destroyed component could not take with it.
    impl_->prune();
    // Runs after prune, so that no shape or body is built for a destroyed component.
    impl_->syncStructure();
}

// The step order is written down in PhysicsWorld.h.
void PhysicsWorld::fixedStep(float dt) {
    // The order matters. stepWheels asks each body for its pending velocity change before
    // integrate zeroes the gathered forces. integrate sets the velocities Bullet then moves the
    // bodies by. readBack writes the new poses to the transforms before contacts are delivered.
    Impl& w = *impl_;
    w.sync();          // 1, 2
    w.stepWheels(dt);  // 3
    w.integrate(dt);   // 4
    w.settleBoxesForStep(dt);
    w.world->stepSimulation(dt, 0, dt);  // 5: one step of dt, no substeps
    w.readBack();                        // 6
    ++w.steps;
    w.contacts.collect(*w.dispatcher);  // 7
    w.contacts.deliver();
}

// ---------------------------------------------------------------------------
// Registration

BodyProxy* PhysicsWorld::Impl::findBody(const Rigidbody* rb) const {
    for (const auto& bp : bodies)
        if (bp->rb == rb) return bp.get();
    return nullptr;
}

ColliderProxy* PhysicsWorld::Impl::findCollider(const Collider* c) const {
    for (const auto& cp : colliders)
        if (cp->collider == c) return cp.get();
    return nullptr;
}

void PhysicsWorld::addBody(Rigidbody* rb) {
    if (rb->proxy_) return;
    Impl& w = *impl_;
    auto bp = std::make_unique<BodyProxy>();
    bp->rb = rb;
    bp->id = w.nextId++;
    // This points into the proxy itself, which stays valid because the vector holds proxies by
    // unique_ptr: growth moves the pointers, not the proxies. Bullet gets the address of ref as
    // user pointer.
    bp->ref.body = bp.get();
    Transform* t = rb->transform();
    rb->world_ = this;
    rb->proxy_ = bp.get();
    // Previous and current pose start equal, so no motion seems to have happened before the first
    // step.
    rb->position_ = rb->prevPosition_ = t->position();
    rb->rotation_ = rb->prevRotation_ = t->rotation();
    notePlacement(t, nullptr, bp->placement, bp->chain);
    w.bodies.push_back(std::move(bp));
    // The new body may now be the nearest one above existing colliders, so their owner is looked
    // up again. ownerOf still prefers a body that sits between them.
    for (auto& cp : w.colliders)
        if (cp->collider->transform()->IsChildOf(*t)) cp->ownerDirty = true;
    w.structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody* rb) {
    Impl& w = *impl_;
    BodyProxy* bp = rb->proxy_;
    // Clearing proxy_ also keeps ownerOf from choosing this body again while the component is
    // still on its object.
    rb->proxy_ = nullptr;
    rb->world_ = nullptr;
    if (!bp) return;
    // The compound still refers to the shapes of the colliders below, so the Bullet body goes
    // first.
    w.takeOut(*bp);
    for (auto& cp : w.colliders) {
        if (cp->body != bp) continue;
        w.removeObject(*cp);
        // The collider may find another body further up, or become a static object. shapeDirty is
        // set as well because syncStructure calls placeCollider only for colliders with that mark,
        // and without it this one would stay out of the world.
        cp->body = nullptr;
        cp->ownerDirty = true;
        cp->shapeDirty = true;
    }
    for (WheelCollider* wheel : w.wheels)
        if (wheel->attachedRigidbody() == rb) wheel->setBody(nullptr);
    // This frees the proxy, so bp must not be used afterwards; the loops above had to let go of it
    // first.
    std::erase_if(w.bodies, [bp](const std::unique_ptr<BodyProxy>& p) { return p.get() == bp; });
    w.structureDirty = true;
}

void PhysicsWorld::bodyChanged(Rigidbody* rb, bool rebuild) {
    BodyProxy* bp = rb->proxy_;
    if (!bp) return;
    // A rebuild covers a mass update, since rebuildBody calls updateMass, so syncStructure does
    // one or the other and not both.
    if (rebuild) bp->rebuild = true;
    bp->massDirty = true;
    impl_->structureDirty = true;
}

bool PhysicsWorld::placedByGameCode(const Rigidbody& rb) const {
    // Nothing placed anywhere since the world matched the scene: cheap no.
    if (!impl_->placementsChanged()) return false;
    // The engine notes each pose it writes itself, in readBack for example, so a difference here
    // comes from a placement made elsewhere, on the transform or on one of its parents.
    const BodyProxy* bp = rb.proxy_;
    const Transform* t = rb.transform();
    return bp && t && placementMoved(t, nullptr, bp->placement, bp->chain);
}

void PhysicsWorld::addCollider(Collider* c) {
    if (c->proxy_) return;
    Impl& w = *impl_;
    auto cp = std::make_unique<ColliderProxy>();
    cp->collider = c;
    cp->id = w.nextId++;
    cp->ref.collider = cp.get();
    c->world_ = this;
    c->proxy_ = cp.get();
    w.colliders.push_back(std::move(cp));
    w.structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider* c) {
    Impl& w = *impl_;
    ColliderProxy* cp = c->proxy_;
    c->proxy_ = nullptr;
    c->world_ = nullptr;
    if (!cp) return;
    if (BodyProxy* bp = cp->body) {
        // Its shape is part of the body's compound: the body leaves Bullet
        // before the shape goes, and comes back rebuilt.
        if (cp->childIndex >= 0) w.takeOut(*bp);
        bp->rebuild = true;
        // Both lists hold raw pointers, so the proxy is taken from whichever has it before it is
        // freed. The rebuild would refill them, but only later.
        std::erase(bp->solids, cp);
        std::erase(bp->triggers, cp);
    }
    w.removeObject(*cp);
    w.contacts.forget(cp->id);
    std::erase_if(w.colliders, [cp](const std::unique_ptr<ColliderProxy>& p) { return p.get() == cp; });
    w.structureDirty = true;
}

void PhysicsWorld::colliderChanged(Collider* c) {
    if (ColliderProxy* cp = c->proxy_) {
        cp->shapeDirty = true;
        impl_->structureDirty = true;
    }
}

void PhysicsWorld::addWheel(WheelCollider* wheel) {
    // Wheels have no proxy, so world_ doubles as the mark that one is registered. A second add is
    // ignored, and removeWheel ignores a wheel of another world.
    if (wheel->world_) return;
    wheel->world_ = this;
    impl_->wheels.push_back(wheel);
    impl_->structureDirty = true;
}

void PhysicsWorld::removeWheel(WheelCollider* wheel) {
    if (wheel->world_ != this) return;
    wheel->world_ = nullptr;
    wheel->setBody(nullptr);
    std::erase(impl_->wheels, wheel);
    impl_->structureDirty = true;
}

// ---------------------------------------------------------------------------
// Step 1: structure

BodyProxy* PhysicsWorld::Impl::ownerOf(const Collider& c) const {
    // The search starts at the collider's own object, so the nearest body wins. A Rigidbody
    // without a proxy is not in a world and is passed over, and the search goes on above it.
    for (const Transform* t = c.transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject()->components()) {
            auto* rb = comp->as<Rigidbody>();
            if (rb && rb->proxy_) return rb->proxy_;
        }
    }
    return nullptr;
}

Rigidbody* PhysicsWorld::Impl::ownerOf(const WheelCollider& wheel) const {
    for (const Transform* t = wheel.transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject()->components()) {
            auto* rb = comp->as<Rigidbody>();
            if (rb && rb->proxy_) return rb;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::prune() {
    // Destroyed components leave through OnDisable at the end of their
    // frame; until then rays and events skip them. This catches any that
    // could not (a scene torn down without its callbacks).
    for (std::size_t i = bodies.size(); i-- > 0;)
        if (bodies[i]->rb->isDestroyed()) bodies[i]->rb->world_->removeBody(bodies[i]->rb);
    // These loops run backwards because each removal erases element i and shifts later ones down,
    // and those have been looked at already.
    for (std::size_t i = colliders.size(); i-- > 0;)
        if (colliders[i]->collider->isDestroyed())
            colliders[i]->collider->world_->removeCollider(colliders[i]->collider);
    for (std::size_t i = wheels.size(); i-- > 0;)
        if (wheels[i]->isDestroyed()) wheels[i]->world_->removeWheel(wheels[i]);
}

// Works in a fixed order: owners, bodies out of Bullet, shapes, bodies back in, wheels. Owners
// come first because a change of owner marks bodies for rebuilding, and bodies come after shapes
// because their compounds point at them.
void PhysicsWorld::Impl::syncStructure() {
    if (!structureDirty) return;
    structureDirty = false;

    for (auto& cp : colliders) {
        if (cp->ownerDirty) {
            BodyProxy* owner = ownerOf(*cp->collider);
            // A box moved from body A to body B rebuilds both: A right here, since it loses a
            // child, and B through shapeDirty below, once the new owner is set.
            if (owner != cp->body) {
                if (cp->body) cp->body->rebuild = true;
                removeObject(*cp);
                cp->body = owner;
                cp->shapeDirty = true;
            }
            cp->ownerDirty = false;
        }
        if (cp->shapeDirty && cp->body) cp->body->rebuild = true;
    }
    // Bodies leave Bullet before any shape of theirs is replaced.
    for (auto& bp : bodies)
        if (bp->rebuild) takeOut(*bp);
    for (auto& cp : colliders) {
        if (!cp->shapeDirty) continue;
        // The old collision object points at the shape that buildShape is about to replace, so it
        // goes first.
        removeObject(*cp);
        buildShape(*cp);
        cp->shapeDirty = false;
        placeCollider(*cp);
    }
    for (auto& bp : bodies) {
        if (bp->rebuild)
            rebuildBody(*bp);
        else if (bp->massDirty)
            updateMass(*bp);
    }
    // Counted from zero on each pass, because a wheel may have changed body or left. stepWheels
    // skips bodies with a count of 0.
    for (auto& bp : bodies) bp->wheelCount = 0;
    for (WheelCollider* wheel : wheels) {
        Rigidbody* rb = ownerOf(*wheel);
        wheel->setBody(rb);
        if (rb) ++rb->proxy_->wheelCount;
    }
}

// A solid part of a body has no object of its own, so for it this changes nothing in Bullet. It
// does not touch the compound; callers use takeOut on the body for that.
void PhysicsWorld::Impl::removeObject(ColliderProxy& cp) {
    if (cp.object && cp.objectInWorld) {
        world->removeCollisionObject(cp.object.get());
        stillChanged();
    }
    cp.objectInWorld = false;
    cp.object.reset();
}

// Works out where the collider sits and, for triggers and bodiless colliders, puts an object into
// Bullet. Solid parts return early once their local pose is known. childIndex stays at -1 until
// rebuildBody gives the part a place in a compound, and removeCollider reads it to tell whether
// the body must leave first.
void PhysicsWorld::Impl::placeCollider(ColliderProxy& cp) {
    cp.childIndex = -1;
    if (!cp.usable) return;
    Collider& c = *cp.collider;
    const Transform* t = c.transform();
    const bool trigger = c.isTrigger();
    cp.ref = ObjRef{cp.body, &cp, trigger, true};
    if (cp.body) {
        const Transform* bt = cp.body->rb->transform();
        // The pose relative to the body. Without rotation, a body at x = 10, a collider at x = 12
        // and an offset of 1 give a local x of 3, which holds wherever the body goes.
        cp.local = worldPoseOf(bt).inverse() * worldPoseOf(t) * offsetBy(cp.offset);
        cp.placement = placementHash(t, bt);
        recordChain(cp, t, bt);
        if (!trigger) return;  // a child of the body's compound, added by rebuildBody
    } else {
        cp.placement = placementHash(t, nullptr);
        recordChain(cp, t, nullptr);
    }
    cp.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = cp.object.get();
    o->setCollisionShape(cp.shape.get());
    o->setUserPointer(&cp.ref);
    o->setFriction(kFriction);
    // A trigger on a body is kinematic because placeTriggers carries it along; a bodiless collider
    // is static. CF_NO_CONTACT_RESPONSE lets a trigger's overlaps be found without pushing
    // anything.
    int flags = cp.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    if (cp.body) {
        o->setActivationState(DISABLE_DEACTIVATION);
        const Rigidbody& r = *cp.body->rb;
        // Uses the stored pose, not the transform, just as placeTriggers does. A transform set by
        // hand then reaches the body and its triggers together in step 2.
        o->setWorldTransform(poseOf(r.position_, r.rotation_) * cp.local);
    } else {
        o->setWorldTransform(worldPoseOf(t) * offsetBy(cp.offset));
        o->forceActivationState(
            ISLAND_SLEEPING);  // never simulated: keeps its bounds out of Bullet's per-step refresh
    }
    world->addCollisionObject(o,
                              cp.body ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter);
    cp.box = MovingBox{};  // boxed where it is as it went in
    cp.objectInWorld = true;
    stillChanged();
}

// Triggers are not in the compound, so Bullet does not move them with the body. This has to follow
// each change to the body's pose or to a trigger's local pose.
void PhysicsWorld::Impl::placeTriggers(BodyProxy& bp) {
    if (bp.triggers.empty()) return;
    const btTransform origin = poseOf(bp.rb->position_, bp.rb->rotation_);
    for (ColliderProxy* cp : bp.triggers) {
        if (!cp->object) continue;
        cp->object->setWorldTransform(origin * cp->local);
        boxMoved(cp->box);
    }
}

// Only takes the body out of Bullet's world: the btRigidBody stays alive for rebuildBody to put
// back. A second call does nothing.
void PhysicsWorld::Impl::takeOut(BodyProxy& bp) {
    if (bp.inWorld) world->removeRigidBody(bp.body.get());
    bp.inWorld = false;
}

// Bullet places a body by its centre of mass, the scene by its origin. An origin at y = 1 with a
// local centre at y = 0.5, turned half round about z, puts the centre at 1 - 0.5 = 0.5.
btTransform PhysicsWorld::Impl::comTransform(const BodyProxy& bp) const {
    const Rigidbody& r = *bp.rb;
    return poseOf(r.position_ + r.rotation_ * r.centerOfMass_, r.rotation_);
}

void PhysicsWorld::Impl::computeMass(BodyProxy& bp, Vector3& com, Vector3& inertia) const {
    const Rigidbody& r = *bp.rb;
    // The floor keeps later divisions by mass away from zero. Only solid parts share the mass;
    // triggers weigh nothing.
    const float m = std::max(r.mass_, 1e-4f);
    float volume = 0;
    Vector3 weighted;
    for (const ColliderProxy* cp : bp.solids) {
        volume += cp->volume;
        weighted += fromBt(cp->local.getOrigin()) * cp->volume;
    }
    // The mean of the part origins, weighted by volume: volume 1 at x = 0 and volume 3 at x = 4
    // give 12 / 4 = 3. With no volume the centre falls on the body's origin.
    com = r.autoCenterOfMass_ ? (volume > 0 ? weighted / volume : Vector3()) : r.centerOfMass_;
    // Values set by hand are kept apart from the floor of 1e-6. Bullet reads an inertia of 0 as
    // one that cannot be turned at all, so a zero must not get through.
    if (!r.autoInertia_) {
        inertia = Vector3(std::max(r.inertia_.x, 1e-6f), std::max(r.inertia_.y, 1e-6f),
                          std::max(r.inertia_.z, 1e-6f));
        return;
    }
    if (volume <= 0) {
        inertia = Vector3(1, 1, 1) * (m / 6.0f);  // a 1 m cube
        return;
    }
    inertia = Vector3();
    for (const ColliderProxy* cp : bp.solids) {
        // Each part gets mass by its share of the volume, as if all were of one density: with 8 kg
        // and volumes 1 and 3, the parts weigh 2 kg and 6 kg.
        const float mi = m * cp->volume / volume;
        btVector3 li(0, 0, 0);
        cp->shape->calculateLocalInertia(mi, li);
        const btMatrix3x3& basis = cp->local.getBasis();
        const Vector3 d = fromBt(cp->local.getOrigin()) - com;
        // Turns the part's own inertia into body axes, then adds the parallel axis term. A 2 kg
        // part 3 m out along x adds 2 * (9 - 9) = 0 about x and 2 * 9 = 18 about y and z. Only the
        // diagonal is kept.
        for (int a = 0; a < 3; ++a) {
            float sum = 0;
            for (int k = 0; k < 3; ++k) sum += basis[a][k] * basis[a][k] * li[k];
            inertia[a] += sum + mi * (d.sqrMagnitude() - d[a] * d[a]);
        }
    }
    inertia = Vector3(std::max(inertia.x, 1e-6f), std::max(inertia.y, 1e-6f), std::max(inertia.z, 1e-6f));
}

void PhysicsWorld::Impl::rebuildBody(BodyProxy& bp) {
    takeOut(bp);
    Rigidbody& r = *bp.rb;
    bp.solids.clear();
    bp.triggers.clear();
    for (auto& cp : colliders) {
        if (cp->body != &bp || !cp->usable) continue;
        (cp->collider->isTrigger() ? bp.triggers : bp.solids).push_back(cp.get());
    }
    // A body without solid parts still gets a shape, a small sphere. Its ref is given collides =
    // false below, so the pair filter turns away each pair with it.
    if (!bp.placeholder) bp.placeholder = std::make_unique<btSphereShape>(0.05f);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(bp.solids.size()));
    btCollisionShape* shape = bp.placeholder.get();
    if (!bp.solids.empty()) shape = compound.get();
    if (!bp.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        bp.body = std::make_unique<btRigidBody>(info);
        bp.body->setUserPointer(&bp.ref);
    } else {
        bp.body->setCollisionShape(shape);
    }
    // The old compound is freed by this assignment, which is why the body was pointed at its new
    // shape first.
    bp.compound = std::move(compound);
    bp.ref = ObjRef{&bp, nullptr, false, !bp.solids.empty()};
    for (std::size_t i = 0; i < bp.solids.size(); ++i) {
        // The index follows the order of solids, and updateMass counts on the same order when it
        // moves children.
        bp.solids[i]->childIndex = static_cast<int>(i);
        bp.compound->addChildShape(bp.solids[i]->local, bp.solids[i]->shape.get());
    }
    updateMass(bp);  // child placement about the centre of mass, flags, mass
    bp.body->setLinearVelocity(toBt(r.velocity()));
    bp.body->setAngularVelocity(toBt(r.angularVelocity()));
    bp.kinematicInWorld = r.isKinematic_;  // the pair filter reads it while the body is added
    world->addRigidBody(
        bp.body.get(), r.isKinematic_ ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
        btBroadphaseProxy::AllFilter);
    bp.body->setGravity(btVector3(0, 0, 0));  // gravity is added with the other forces (step 4)
    bp.box = MovingBox{};
    bp.inWorld = true;
    bp.rebuild = false;
    // Trigger objects went into Bullet in placeCollider already; here they only take up the body's
    // pose.
    placeTriggers(bp);
}

// Runs within a rebuild, or alone when the mass, the constraints or the pose of a part changed. It
// needs bp.body to exist and the compound's children to match solids one for one.
void PhysicsWorld::Impl::updateMass(BodyProxy& bp) {
    Rigidbody& r = *bp.rb;
    Vector3 com, inertia;
    computeMass(bp, com, inertia);
    r.centerOfMass_ = com;
    r.inertia_ = inertia;
    const btTransform toCom = offsetBy(toBt(com)).inverse();
    // Children sit relative to the centre of mass: with the centre at x = 3, a part at local x = 4
    // becomes a child at x = 1. Passing false puts off the compound's bounds, which are worked out
    // once after the loop.
    for (std::size_t i = 0; i < bp.solids.size(); ++i)
        bp.compound->updateChildTransform(static_cast<int>(i), toCom * bp.solids[i]->local, false);
    if (!bp.solids.empty()) bp.compound->recalculateLocalAabb();

    btRigidBody& b = *bp.body;
    if (r.isKinematic_) {
        // Mass 0 means an inverse mass of 0, so no impulse can push a kinematic body. The other
        // branch clears the flag because a body may switch back to dynamic.
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(std::max(r.mass_, 1e-4f), toBt(inertia));
    }
    b.setFlags(BT_DISABLE_WORLD_GRAVITY);  // and no gyroscopic term: torque-free spins keep their axis
    b.setDamping(0, 0);                    // drag is applied in step 4, with the usual law
    b.setFriction(kFriction);
    b.setRestitution(0);
    const int c = r.constraints_;
    b.setLinearFactor(factors(c & RigidbodyConstraints::FreezePositionX,
                              c & RigidbodyConstraints::FreezePositionY,
                              c & RigidbodyConstraints::FreezePositionZ));
    b.setAngularFactor(factors(c & RigidbodyConstraints::FreezeRotationX,
                               c & RigidbodyConstraints::FreezeRotationY,
                               c & RigidbodyConstraints::FreezeRotationZ));
    // A kinematic body without solid parts meets nothing in Bullet: left asleep there, Bullet
    // neither boxes it nor works out its velocity every step.
    const bool idle = r.isKinematic_ ? bp.solids.empty() : r.sleeping_;
    // An awake body gets DISABLE_DEACTIVATION so that Bullet does not put it to sleep by its own
    // timer; sleeping_ decides that instead.
    b.forceActivationState(idle ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    b.setCenterOfMassTransform(comTransform(bp));
    // The inertia in world axes depends on both the mass properties and the rotation, so it is
    // worked out after both are set.
    b.updateInertiaTensor();
    if (bp.inWorld) refreshBox(&b, bp.box);
    bp.massDirty = false;
}

// ---------------------------------------------------------------------------
// Step 2: placement

void PhysicsWorld::Impl::syncBodies() {
    // Takes over the poses of bodies whose transform chain changed since it was last noted. The
    // moved flag is set for each body on each pass, and syncColliders relies on it, so this must
    // run first.
    for (auto& bpPtr : bodies) {
        BodyProxy& bp = *bpPtr;
        Rigidbody& r = *bp.rb;
        Transform* t = r.transform();
        bp.moved = placementMoved(t, nullptr, bp.placement, bp.chain);
        if (!bp.moved) continue;
        notePlacement(t, nullptr, bp.placement, bp.chain);
        if (!finite(t->position())) {
            refuseMotion(r, "its position");
            // The transform goes back to the last good pose. That write is itself a placement, so
            // it is noted again, or the next pass would take it for a move by game code.
            t->setPositionAndRotation(r.position_, r.rotation_);
            notePlacement(t, nullptr, bp.placement, bp.chain);
            continue;
        }
        // The previous pose is set as well, so the jump does not look like travel between two
        // steps.
        r.position_ = r.prevPosition_ = t->position();
        r.rotation_ = r.prevRotation_ = t->rotation();
        // A move target still waiting is dropped; integrate would otherwise carry a kinematic body
        // off the place it was just given.
        r.moveTarget_ = false;
        if (bp.body && bp.inWorld) {
            const btTransform T = comTransform(bp);
            if (r.isKinematic_) {
                // Set by hand: a jump, with no velocity to push others with.
                bp.body->setWorldTransform(T);
                // Bullet takes a kinematic body's velocity from the gap between these two
                // transforms, so setting both alike makes it zero.
                bp.body->setInterpolationWorldTransform(T);
            } else {
                bp.body->setCenterOfMassTransform(T);
            }
            boxMoved(bp.box);
        }
        placeTriggers(bp);
    }
}

void PhysicsWorld::Impl::recordChain(ColliderProxy& cp, const Transform* t, const Transform* stop) {
    cp.chain.record(t, stop);
    cp.chain.watch();
    // A chain with a negative count switches off the short cut in syncColliders, which then looks
    // at each collider.
    if (cp.chain.count < 0) unwatchedChains = true;
}

void PhysicsWorld::Impl::syncColliders() {
    // Compares against the scales recorded at the body's last move, so it has to come before the
    // recording at the end.
    for (auto& bp : bodies)
        if (bp->moved) bp->scalesKept = bp->scaleChain.unchanged(bp->rb->transform());
    const std::uint64_t watched = Transform::watchedPlacementsVersion();
    if (watched == collidersWatched && !unwatchedChains) {
        // No transform a collider hangs from was placed: every chain is as
        // recorded, so only the parts of a body moved by hand to another
        // scale need a look.
        for (auto& bp : bodies) {
            if (!bp->moved || bp->scalesKept) continue;
            for (ColliderProxy* cp : bp->solids) syncCollider(*cp);
            for (ColliderProxy* cp : bp->triggers) syncCollider(*cp);
        }
    } else {
        // Cleared first and set again in the loop if a usable collider still has such a chain, so
        // the short cut returns once none is left.
        unwatchedChains = false;
        for (auto& cp : colliders) {
            syncCollider(*cp);
            if (cp->usable && cp->chain.count < 0) unwatchedChains = true;
        }
        // Stores the version read before the loop: a placement made during it would show up as a
        // difference next time.
        collidersWatched = watched;
    }
    for (auto& bp : bodies)
        if (bp->moved) bp->scaleChain.record(bp->rb->transform());
}

// Does the least that fits the change: nothing, a new pose, a new shape or a new owner. Shape and
// owner changes are only marked here and left to syncStructure, as they need bodies taken out of
// Bullet.
void PhysicsWorld::Impl::syncCollider(ColliderProxy& cp) {
    if (!cp.usable || cp.shapeDirty) return;
    const bool bodyMoved = cp.body && cp.body->moved;
    // Nothing on its chain was set (and its body, if moved, kept its scales).
    if (cp.chain.unchanged() && (!bodyMoved || cp.body->scalesKept)) return;
    const Transform* t = cp.collider->transform();
    const Transform* stop = cp.body ? cp.body->rb->transform() : nullptr;
    const std::uint64_t h = placementHash(t, stop);
    // The chain counted as changed but its hash agrees, so it is recorded afresh and the quick
    // test above can pass next time.
    if (h == cp.placement && !bodyMoved) {
        recordChain(cp, t, stop);
        return;
    }
    if (h != cp.placement && ownerOf(*cp.collider) != cp.body) {
        cp.ownerDirty = true;  // moved under another body, or out from under one
        structureDirty = true;
        return;
    }
    // The hash stops below the body, but lossyScale includes the body's own scale. Scaling a body
    // from 1 to 2 therefore leaves h alone and is caught here.
    if (!sameScale(t->lossyScale(), cp.bakedScale)) {
        cp.shapeDirty = true;
        structureDirty = true;
        return;
    }
    // Only the body moved, at the same scale. The local pose is relative to it, so it still holds.
    if (h == cp.placement) return;
    cp.placement = h;
    recordChain(cp, t, stop);
    if (cp.body) {
        cp.local = worldPoseOf(stop).inverse() * worldPoseOf(t) * offsetBy(cp.offset);
        if (cp.collider->isTrigger()) {
            placeTriggers(*cp.body);
        } else {
            cp.body->massDirty = true;  // the compound child moves (and maybe the centre of mass)
            structureDirty = true;
        }
    } else if (cp.object) {
        cp.object->setWorldTransform(worldPoseOf(t) * offsetBy(cp.offset));
        // The constructor told Bullet not to refresh the bounds of resting objects at each step,
        // so a static collider that moved has to ask for it; otherwise rays and pairs would look
        // for it in its old place.
        if (cp.objectInWorld) world->updateSingleAabb(cp.object.get());
        stillChanged();
    }
}

// Brings bounds up to the current poses, for stale boxes alone unless all is set. Objects outside
// the world are skipped, as they have no bounds to refresh.
void PhysicsWorld::Impl::refreshMovingBoxes(bool all) {
    for (auto& bp : bodies) {
        if ((all || bp->box.stale) && bp->inWorld) refreshBox(bp->body.get(), bp->box);
        for (ColliderProxy* cp : bp->triggers)
            if ((all || cp->box.stale) && cp->objectInWorld) refreshBox(cp->object.get(), cp->box);
    }
}

void PhysicsWorld::Impl::settleBoxesForStep(float dt) {
    // Bullet boxes every active object afresh before it looks for pairs
    // (nothing of the step reads a box before that), and runs no step at
    // all for a time step it counts as zero.
    const bool stepRuns = !btFuzzyZero(dt);
    auto settle = [&](btCollisionObject* o, bool inWorld, MovingBox& box) {
        // With deferral switched off, boxes that are not stale go on to the next test as well.
        if (!box.stale && deferBoxes) return;
        // Active objects are left to Bullet when a step will run. That leaves inactive ones, such
        // as a sleeping body moved by hand, or all of them when dt counts as zero. The pointer may
        // be null for something never built, so inWorld is tested first.
        if (inWorld && !(stepRuns && o->isActive())) world->updateSingleAabb(o);
        box.stale = false;
    };
    for (auto& bp : bodies) {
        settle(bp->body.get(), bp->inWorld, bp->box);
        for (ColliderProxy* cp : bp->triggers) settle(cp->object.get(), cp->objectInWorld, cp->box);
    }
}

// ---------------------------------------------------------------------------
// Steps 3, 4 and 6

void PhysicsWorld::Impl::stepWheels(float dt) {
    if (wheels.empty()) return;
    if (wheelHits.size() < wheels.size()) {
        wheelHits.resize(wheels.size());
        wheelRays.resize(wheels.size());
    }
    // Works in three passes: take all rays, cast them body by body, then apply the contacts.
    // Contacts wait until groundedWheels is final; in a single pass the first of four wheels would
    // be told 1 and the last 4.
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        wheelRays[i] = wheels[i]->suspensionRay();
        wheelHits[i].collider = nullptr;
    }
    // One broadphase query per body covers all its wheels' rays.
    for (auto& bpPtr : bodies) {
        BodyProxy& bp = *bpPtr;
        bp.groundedWheels = 0;
        bp.pendingDv = bp.rb->pendingVelocityChange(gravity, dt);
        if (bp.wheelCount == 0) continue;
        // The box starts inside out, so the first ray replaces both corners and later ones only
        // widen it.
        Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            if (wheels[i]->attachedRigidbody() != bp.rb) continue;
            const WheelCollider::Ray& r = wheelRays[i];
            const Vector3 end = r.origin + r.direction * r.length;
            lo = Vector3::Min(lo, Vector3::Min(r.origin, end));
            hi = Vector3::Max(hi, Vector3::Max(r.origin, end));
        }
        RayFilter f;
        f.layerMask = Physics::AllLayers;
        // The rays start at the vehicle itself, so its own colliders must not count as ground.
        f.ignoreBody = &bp;
        boxCandidatesKept(lo, hi, f);
        dropTerrainsBelow(lo, hi);
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            if (wheels[i]->attachedRigidbody() != bp.rb) continue;
            const WheelCollider::Ray& r = wheelRays[i];
            f.origin = r.origin;
            if (closestAmong(r.origin, r.direction, r.length, f, wheelHits[i])) ++bp.groundedWheels;
        }
    }
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider& wheel = *wheels[i];
        Rigidbody* rb = wheel.attachedRigidbody();
        BodyProxy* bp = rb ? rb->proxy_ : nullptr;
        const RayResult& hit = wheelHits[i];
        // A wheel in the air, or without a body, is still called, with a null contact; without a
        // body its counts are 0.
        if (!bp || !hit.collider) {
            wheel.applyContact(wheelRays[i], nullptr, Vector3(), bp ? bp->pendingDv : Vector3(),
                               bp ? bp->wheelCount : 0, bp ? bp->groundedWheels : 0, gravity, dt);
            continue;
        }
        WheelHit wh;
        wh.point = hit.point;
        wh.normal = hit.normal;
        wh.collider = hit.collider->collider;
        Vector3 groundVelocity;
        // Ground that belongs to a body may move, and its velocity at the contact point is passed
        // on. Bodiless ground leaves this zero.
        if (hit.collider->body) groundVelocity = hit.collider->body->rb->GetPointVelocity(hit.point);
        wheel.applyContact(wheelRays[i], &wh, groundVelocity, bp->pendingDv, bp->wheelCount,
                           bp->groundedWheels, gravity, dt);
    }
}

void PhysicsWorld::Impl::integrate(float dt) {
    for (auto& bpPtr : bodies) {
        BodyProxy& bp = *bpPtr;
        Rigidbody& r = *bp.rb;
        // The four slots differ in how mass and time apply: slot 0 by both, 1 by time, 2 by mass,
        // 3 as it is. For 2 kg and dt = 0.02, 100 in slot 0 adds 100 / 2 * 0.02 = 1 m/s, while 100
        // in slot 3 adds all 100.
        const Vector3 forces[4] = {r.force_[0], r.force_[1], r.force_[2], r.force_[3]};
        const Vector3 torques[4] = {r.torque_[0], r.torque_[1], r.torque_[2], r.torque_[3]};
        // Cleared before the skips below, so forces on a kinematic or sleeping body are dropped
        // and do not pile up until it moves again.
        for (int i = 0; i < 4; ++i) r.force_[i] = r.torque_[i] = Vector3();
        bp.preCenter = r.position_ + r.rotation_ * r.centerOfMass_;
        bp.preVelocity = bp.preAngular = Vector3();
        if (!bp.body || !bp.inWorld) continue;
        if (r.isKinematic_) {
            // Only the world transform is set here, not the interpolation one, so Bullet sees the
            // gap as velocity and pushes what is in the way: 0.1 m in a step of 0.02 s counts as 5
            // m/s.
            if (r.moveTarget_)
                bp.body->setWorldTransform(
                    poseOf(r.movePosition_ + r.moveRotation_ * r.centerOfMass_, r.moveRotation_));
            continue;
        }
        if (r.sleeping_) continue;
        const float m = std::max(r.mass_, 1e-4f);
        Vector3 dv = (forces[0] / m + forces[1]) * dt + forces[2] / m + forces[3];
        if (r.useGravity_) dv += gravity * dt;
        // Torques in slots 0 and 2 pass through the inertia. Slots 1 and 3 are already changes of
        // spin and only lose their frozen axes.
        Vector3 dw = r.applyInverseInertia(torques[0] * dt + torques[2]) +
                     r.freezeAngular(torques[1] * dt + torques[3]);
        // Dividing slows the body but cannot turn it round, however large the drag. At 10 m/s and
        // dt = 0.02, a drag of 2 gives 10 / 1.04 = 9.62 and a drag of 100 gives 10 / 3 = 3.33.
        Vector3 v = (r.velocity_ + dv) * (1.0f / (1.0f + std::max(r.drag_, 0.0f) * dt));
        Vector3 w = (r.angularVelocity_ + dw) * (1.0f / (1.0f + std::max(r.angularDrag_, 0.0f) * dt));
        const float maxW = std::max(r.maxAngularVelocity_, 0.0f);
        // Caps the speed of the spin and keeps its axis. A NaN fails this comparison and goes on
        // to the finite check.
        if (w.sqrMagnitude() > maxW * maxW) w = w.normalized() * maxW;
        v = r.freezeLinear(v);
        w = r.freezeAngular(w);
        if (!finite(v) || !finite(w)) {
            refuseMotion(r, "its velocity (or a force on it)");
            // Both are zeroed even if just one is bad, so nothing unusable reaches Bullet.
            v = w = Vector3();
        }
        r.velocity_ = v;
        r.angularVelocity_ = w;
        // Keeps the velocity as it was before Bullet's solver changes it. Kinematic and sleeping
        // bodies keep the zeros set above.
        bp.preVelocity = v;
        bp.preAngular = w;
        bp.body->setLinearVelocity(toBt(v));
        bp.body->setAngularVelocity(toBt(w));
    }
}

void PhysicsWorld::Impl::readBack() {
    // Only bodies are placed here; if nothing else was, the world stays in
    // step with the scene unless one body carried another along.
    const bool wasSynced = !placementsChanged();
    for (auto& bpPtr : bodies) {
        BodyProxy& bp = *bpPtr;
        Rigidbody& r = *bp.rb;
        if (!bp.body || !bp.inWorld) continue;
        Transform* t = r.transform();
        // Done before the kinematic and sleeping skips, so a body that stays put ends with equal
        // poses.
        r.prevPosition_ = r.position_;
        r.prevRotation_ = r.rotation_;
        if (r.isKinematic_) {
            if (!r.moveTarget_) continue;
            r.moveTarget_ = false;
            // The target itself is taken over, not Bullet's copy, so the body lands exactly where
            // it was sent.
            r.position_ = r.movePosition_;
            r.rotation_ = r.moveRotation_;
        } else {
            if (r.sleeping_) {
                if (!bp.body->isActive()) continue;
                r.sleeping_ = false;  // something touched it
                // Without this, Bullet's own timer could put the body back to sleep while
                // sleeping_ says it is awake.
                bp.body->forceActivationState(DISABLE_DEACTIVATION);
            }
            const btTransform& T = bp.body->getCenterOfMassTransform();
            r.rotation_ = fromBt(T.getRotation()).normalized();
            // Undoes comTransform and needs the new rotation first. In the example there, a centre
            // at y = 0.5 gives 0.5 - (-0.5) = 1, the origin it started from.
            r.position_ = fromBt(T.getOrigin()) - r.rotation_ * r.centerOfMass_;
            r.velocity_ = fromBt(bp.body->getLinearVelocity());
            r.angularVelocity_ = fromBt(bp.body->getAngularVelocity());
        }
        t->setPositionAndRotation(r.position_, r.rotation_);
        // Marks this write as the engine's own, so the next pass does not take it for a placement
        // by game code.
        notePlacement(t, nullptr, bp.placement, bp.chain);
        boxMoved(bp.box);  // queries before the next step box it where it is
        placeTriggers(bp);
    }
    // Something else had been placed before the read-back, so the mark stays old and the next sync
    // still looks for it.
    if (!wasSynced) return;
    // Writing a parent body carries along a child body written earlier in the loop, whose chain
    // then no longer matches what was noted. The mark stays old in that case too.
    for (const auto& bp : bodies)
        if (placementMoved(bp->rb->transform(), nullptr, bp->placement, bp->chain)) return;
    placementsSynced = Transform::placementsVersion();
}

}  // namespace sky
