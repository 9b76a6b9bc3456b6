/*
 * Turns Bullet's contact manifolds into trigger enter, stay and exit events and collision enter
 * events, then hands them to components. collect() sets the previous pair lists aside, builds new
 * ones sorted by key and compares the two to fill the event list; deliver() walks that list and
 * empties it. Each pair carries proxy ids beside its collider pointers, and both are checked again
 * before a receiver is called.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <limits>

#include "engine/physics/PhysicsWorldImpl.h"

namespace sky {
namespace {

// Solid pairs count as touching within this gap (m): resting contacts hover
// around zero, and a contact just made may not overlap yet.
constexpr float kContactSlop = 0.01f;

// A reference that names its collider answers directly. For a body, the manifold's child index
// picks one of its solids; an index out of range, such as -1, is accepted only when there is a
// single solid, since otherwise the choice would be ambiguous. On null, collect() skips the
// manifold.
ColliderProxy* colliderOf(const ObjRef& r, int childIndex) {
    if (r.collider) return r.collider;
    if (!r.body) return nullptr;
    const auto& solids = r.body->solids;
    if (childIndex >= 0 && childIndex < static_cast<int>(solids.size()))
        return solids[static_cast<std::size_t>(childIndex)];
    return solids.size() == 1 ? solids[0] : nullptr;
}

// Uses the velocities saved before the step, because the solver has already altered the current
// ones: linear plus angular cross arm. Spin (0, 0, 2) with arm (1, 0, 0) adds (0, 2, 0). Static
// and kinematic sides count as still.
Vector3 pointVelocity(const BodyProxy* bp, Vector3 point) {
    if (!bp || !bp->body || bp->rb->isKinematic()) return Vector3();
    return bp->preVelocity + Vector3::Cross(bp->preAngular, point - bp->preCenter);
}

template <class F>
void sendTo(GameObject* o, F&& call) {
    // By index: a receiver may add components to its object.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (c->isActiveAndEnabled()) call(*c);
    }
}

// The collider's object, then its body's object when that is another one.
template <class F>
void sendToSide(Collider* self, F&& call) {
    GameObject* own = self->gameObject();
    Rigidbody* body = self->attachedRigidbody();
    sendTo(own, call);
    if (body && body->gameObject() != own && !body->gameObject()->isDestroyed())
        sendTo(body->gameObject(), call);
}

}  // namespace

// Swapping and clearing keep the capacity, so a step allocates only when a list outgrows it.
ContactTracker::ContactTracker() {
    for (auto* v : {&triggers_, &contacts_, &oldTriggers_, &oldContacts_}) v->reserve(256);
    events_.reserve(256);
}

// Drops both generations, so no exits follow, and pairs still touching at the next collect() count
// as new.
void ContactTracker::clear() {
    triggers_.clear();
    contacts_.clear();
    oldTriggers_.clear();
    oldContacts_.clear();
    events_.clear();
}

// Events already queued stay in place; stillThere() filters those at delivery.
void ContactTracker::forget(std::uint32_t id) {
    auto gone = [id](const Pair& p) { return p.idA == id || p.idB == id; };
    for (auto* v : {&triggers_, &contacts_, &oldTriggers_, &oldContacts_}) std::erase_if(*v, gone);
}

// Two colliders can share several manifolds. The one with the lowest manifold index survives:
// orders 3 and 1 under one key leave 1.
void ContactTracker::sortUnique(std::vector<Pair>& list) {
    // std::sort, not stable_sort: that one takes a heap buffer every step.
    std::sort(list.begin(), list.end(), [](const Pair& x, const Pair& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    list.erase(
        std::unique(list.begin(), list.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
        list.end());
}

// Binary search, so the list must have been through sortUnique() first.
bool ContactTracker::contains(const std::vector<Pair>& sorted, std::uint64_t key) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                               [](const Pair& p, std::uint64_t k) { return p.key < k; });
    return it != sorted.end() && it->key == key;
}

void ContactTracker::collect(btDispatcher& dispatcher) {
    std::swap(triggers_, oldTriggers_);
    std::swap(contacts_, oldContacts_);
    triggers_.clear();
    contacts_.clear();
    events_.clear();

    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet keeps a manifold while the bounds overlap, even with no contact points.
        if (n == 0) continue;
        const auto* r0 = static_cast<const ObjRef*>(m->getBody0()->getUserPointer());
        const auto* r1 = static_cast<const ObjRef*>(m->getBody1()->getUserPointer());
        if (!r0 || !r1) continue;
        const bool trigger = r0->trigger || r1->trigger;

        // Distance is negative when overlapping, so the smallest value is the deepest point; its
        // child indices identify the colliders.
        float deepest = std::numeric_limits<float>::max();
        int index0 = -1, index1 = -1;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() < deepest) {
                deepest = pt.getDistance();
                index0 = pt.m_index0;
                index1 = pt.m_index1;
            }
        }
        // A gap of 0.005 m counts as contact for a solid pair but not for a trigger, which needs a
        // distance of zero or less.
        if (trigger ? deepest > 0 : deepest > kContactSlop) continue;
        ColliderProxy* c0 = colliderOf(*r0, index0);
        ColliderProxy* c1 = colliderOf(*r1, index1);
        if (!c0 || !c1 || c0 == c1) continue;

        Pair p;
        const bool swap = c1->id < c0->id;  // a is the lower id
        ColliderProxy* a = swap ? c1 : c0;
        ColliderProxy* b = swap ? c0 : c1;
        // Ordering by id gives the same key whichever body Bullet lists first: ids 7 and 3 always
        // give 3 in the high half and 7 in the low half.
        p.key = (static_cast<std::uint64_t>(a->id) << 32) | b->id;
        p.a = a->collider;
        p.b = b->collider;
        p.idA = a->id;
        p.idB = b->id;
        p.order = static_cast<std::uint32_t>(i);
        if (trigger) {
            triggers_.push_back(p);
            continue;
        }
        // Seen from a: the manifold's normal points from body 1 to body 0.
        const float flip = swap ? -1.0f : 1.0f;
        const BodyProxy* bodyA = swap ? r1->body : r0->body;
        const BodyProxy* bodyB = swap ? r0->body : r1->body;
        Vector3 velocityAt;
        // Only the deepest point was tested against the slop, so points with a wider gap are
        // copied too.
        for (int k = 0; k < n && p.pointCount < Collision::kMaxContacts; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ContactPoint& cp = p.points[p.pointCount++];
            cp.point = (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f;
            cp.normal = fromBt(pt.m_normalWorldOnB) * flip;
            cp.separation = pt.getDistance();
            cp.thisCollider = p.a;
            cp.otherCollider = p.b;
            // The normal points towards a, so this sum is the push that a receives.
            p.impulse += cp.normal * pt.getAppliedImpulse();
            velocityAt += pointVelocity(bodyB, cp.point) - pointVelocity(bodyA, cp.point);
        }
        // Mean over the copied points; n is not zero here, so neither is the divisor.
        p.relativeVelocity = velocityAt / static_cast<float>(p.pointCount);
        contacts_.push_back(p);
    }
    sortUnique(triggers_);
    sortUnique(contacts_);

    // Exits are queued first, then trigger enters and stays, then collision enters, each group in
    // key order. Solid pairs get no stay or exit event.
    for (const Pair& p : oldTriggers_)
        if (!contains(triggers_, p.key)) events_.push_back({EventType::TriggerExit, p});
    for (const Pair& p : triggers_)
        events_.push_back(
            {contains(oldTriggers_, p.key) ? EventType::TriggerStay : EventType::TriggerEnter, p});
    for (const Pair& p : contacts_)
        if (!contains(oldContacts_, p.key)) events_.push_back({EventType::CollisionEnter, p});
}

// The id must match as well, so an event does not reach a collider whose proxy has been replaced
// since.
bool ContactTracker::stillThere(const Collider* c, std::uint32_t id) {
    return c && !c->isDestroyed() && c->proxy() && c->proxy()->id == id;
}

void ContactTracker::deliver() {
    // By index: receivers cannot add events, but keep the loop honest anyway.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        if (e.type == EventType::CollisionEnter)
            deliverCollision(e.pair);
        else
            deliverTrigger(e.type, e.pair);
    }
    events_.clear();
}

void ContactTracker::deliverTrigger(EventType type, const Pair& p) {
    auto send = [type](Collider* self, Collider* other) {
        sendToSide(self, [type, other](Component& c) {
            if (type == EventType::TriggerEnter)
                c.OnTriggerEnter(other);
            else if (type == EventType::TriggerStay)
                c.OnTriggerStay(other);
            else
                c.OnTriggerExit(other);
        });
    };
    // Exits may name colliders that are still alive but left: deliver while both are known.
    if (!stillThere(p.a, p.idA) || !stillThere(p.b, p.idB)) return;
    send(p.a, p.b);
    // Receivers on the first side may have destroyed or disabled either collider, so both are
    // checked again.
    if (!stillThere(p.a, p.idA) || !stillThere(p.b, p.idB)) return;
    send(p.b, p.a);
}

void ContactTracker::deliverCollision(const Pair& p) {
    // Pairs are stored as a sees them. For b, the normals, impulse and relative velocity change
    // sign and the colliders trade places: an impulse of (0, 5, 0) on a is (0, -5, 0) on b. Points
    // and separations stay the same.
    auto make = [&p](bool mirror) {
        Collision c;
        Collider* other = mirror ? p.a : p.b;
        c.collider = other;
        c.rigidbody = other->attachedRigidbody();
        c.gameObject = c.rigidbody ? c.rigidbody->gameObject() : other->gameObject();
        c.transform = c.gameObject->transform();
        const float s = mirror ? -1.0f : 1.0f;
        c.relativeVelocity = p.relativeVelocity * s;
        c.impulse = p.impulse * s;
        c.contactCount = p.pointCount;
        for (int i = 0; i < p.pointCount; ++i) {
            ContactPoint cp = p.points[i];
            cp.normal = cp.normal * s;
            if (mirror) std::swap(cp.thisCollider, cp.otherCollider);
            c.contacts[i] = cp;
        }
        return c;
    };
    if (!stillThere(p.a, p.idA) || !stillThere(p.b, p.idB)) return;
    const Collision forA = make(false);
    sendToSide(p.a, [&forA](Component& c) { c.OnCollisionEnter(forA); });
    if (!stillThere(p.a, p.idA) || !stillThere(p.b, p.idB)) return;
    // Built only after a's receivers have run, so the body lookup reflects what they changed.
    const Collision forB = make(true);
    sendToSide(p.b, [&forB](Component& c) { c.OnCollisionEnter(forB); });
}

}  // namespace sky
