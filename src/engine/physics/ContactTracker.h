#pragma once
// Turns the touching pairs Bullet reports after a step into trigger
// exit / enter / stay and collision enter events. Pairs are kept by collider
// id in sorted, reserved vectors, so steady steps allocate nothing and the
// order of events is the same on every run:
//
//   step N    pair first overlaps    OnTriggerEnter (both sides)
//   step N+1  still overlaps         OnTriggerStay  (every step while inside)
//   step M    no longer overlaps     OnTriggerExit
//
// A collider that is disabled or destroyed leaves without an exit event.
// Collisions report only their first step of contact (OnCollisionEnter).
#include <cstdint>
#include <vector>

#include "engine/physics/Collision.h"

class btDispatcher;

namespace sky {

class ContactTracker {
public:
    ContactTracker();

    // Reads the contact manifolds after a step and queues the events.
    void collect(btDispatcher& dispatcher);
    // Calls the queued events' receivers. Receivers may enable, disable or
    // destroy anything: events of colliders that left meanwhile are dropped.
    void deliver();
    // A collider left the world: forget its pairs.
    void forget(std::uint32_t colliderId);
    void clear();

    int triggerPairs() const { return static_cast<int>(triggers_.size()); }
    int contactPairs() const { return static_cast<int>(contacts_.size()); }

private:
    struct Pair {
        std::uint64_t key = 0;
        Collider* a = nullptr;  // lower id
        Collider* b = nullptr;
        std::uint32_t idA = 0, idB = 0;
        std::uint32_t order = 0;  // when it was found, to settle ties the same way every run
        // Collision data seen from a (b's side is the mirror).
        Vector3 relativeVelocity;  // b relative to a
        Vector3 impulse;           // on a
        ContactPoint points[Collision::kMaxContacts];
        int pointCount = 0;
    };
    enum class EventType : std::uint8_t { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };
    struct Event {
        EventType type;
        Pair pair;  // a copy: receivers may change the lists
    };

    static void sortUnique(std::vector<Pair>& list);
    static bool contains(const std::vector<Pair>& sorted, std::uint64_t key);
    static bool stillThere(const Collider* c, std::uint32_t id);
    void deliverTrigger(EventType type, const Pair& p);
    void deliverCollision(const Pair& p);

    std::vector<Pair> triggers_, contacts_;        // current step, sorted by key
    std::vector<Pair> oldTriggers_, oldContacts_;  // previous step
    std::vector<Event> events_;
};

}  // namespace sky
