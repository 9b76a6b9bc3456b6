/*
 * Flattens the scene tree under a level holder into a list of stops, in child order. Each child
 * goes to a recursive walk, which either appends one stop and ends that branch or descends into a
 * plain group. The resulting list can then be filtered by kind, and a kind can be turned into a
 * printable name. Nothing is cached, so a route shows the scene as it was when it was read.
 */
#include "LevelRoute.h"

#include "core/DestinationPointCheck.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "mission/RingCount.h"
#include "mission/StarCount.h"

namespace sky::e2e {

namespace {

// Destinations are tested first and on the object itself only, while a ring or star found anywhere
// beneath makes the whole object a single stop.
void walk(const GameObject* o, std::vector<RouteStop>& out) {
    RouteStop s;
    s.path = o->path();
    s.position = o->transform()->position();
    if (auto* d = o->GetComponent<DestinationPointCheck>()) {
        s.kind = d->ISMidDestination ? RouteStop::Kind::MidStation
                 : d->CheckWithStay  ? RouteStop::Kind::StayDestination
                                     : RouteStop::Kind::Destination;
        out.push_back(s);
        return;
    }
    if (auto* r = o->GetComponentInChildren<RingCount>(true)) {
        s.kind = r->Is_timer ? RouteStop::Kind::TimerRing : RouteStop::Kind::Ring;
        // The component may sit on a child, so its own position replaces the object's; the path
        // stays the outer object's.
        s.position = r->transform()->position();
        out.push_back(s);
        return;
    }
    if (auto* c = o->GetComponentInChildren<StarCount>(true)) {
        s.kind = c->ISStar ? RouteStop::Kind::Star : RouteStop::Kind::Checkpoint;
        s.position = c->transform()->position();
        out.push_back(s);
        return;
    }
    // A group (a station): its children are stops of the route.
    for (const Transform* child : o->transform()->children()) walk(child->gameObject(), out);
}

}  // namespace

std::vector<RouteStop> routeOf(const GameObject* holder) {
    std::vector<RouteStop> out;
    // A null holder gives an empty route.
    if (!holder) return out;
    for (const Transform* child : holder->transform()->children()) walk(child->gameObject(), out);
    return out;
}

std::vector<RouteStop> stopsOf(const std::vector<RouteStop>& route, RouteStop::Kind kind) {
    std::vector<RouteStop> out;
    for (const RouteStop& s : route)
        if (s.kind == kind) out.push_back(s);
    return out;
}

const char* kindName(RouteStop::Kind kind) {
    switch (kind) {
        case RouteStop::Kind::Ring:
            return "ring";
        case RouteStop::Kind::TimerRing:
            return "timer ring";
        case RouteStop::Kind::Star:
            return "star";
        case RouteStop::Kind::Checkpoint:
            return "checkpoint";
        case RouteStop::Kind::Destination:
            return "destination";
        case RouteStop::Kind::StayDestination:
            return "stay destination";
        case RouteStop::Kind::MidStation:
            return "mid-station";
        case RouteStop::Kind::Other:
            return "other";
    }
    return "?";
}

}  // namespace sky::e2e
