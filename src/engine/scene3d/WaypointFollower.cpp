/*
 * Walks the object along its waypoints by spending a distance budget each frame, with next_
 * marking the point it heads for. Arrival is next_ reaching the end of the list.
 */
#include "engine/scene3d/WaypointFollower.h"

#include "engine/time/Time.h"

namespace sky {

void WaypointFollower::Describe(TypeInfo<WaypointFollower>& t) {
    t.field("waypoints", &WaypointFollower::waypoints)
        .field("speed", &WaypointFollower::speed)
        .field("turnToPath", &WaypointFollower::turnToPath)
        .field("loop", &WaypointFollower::loop)
        .validate([](const WaypointFollower& w) -> std::string {
            return w.speed >= 0 ? std::string() : "speed must be 0 or more";
        });
}

void WaypointFollower::Update() {
    if (waypoints.empty()) return;
    if (arrived()) {
        if (!loop) return;
        // The object is not moved back to the start; it travels from the last point to the first
        // like any other leg.
        next_ = 0;
    }
    float step = speed * Time::deltaTime();
    Transform* t = transform();
    // Several points may be passed in one frame at speed.
    while (step > 0 && !arrived()) {
        const Vector3 here = t->position(), target = waypoints[static_cast<std::size_t>(next_)];
        const Vector3 d = target - here;
        const float dist = d.magnitude();
        // Below a millimetre the old rotation stays, which also avoids dividing by zero on a
        // repeated point.
        if (turnToPath && dist > 1e-3f) t->setRotation(Quaternion::LookRotation(d / dist));
        if (dist <= step) {
            t->setPosition(target);
            // With a step of 2 and a point 0.5 away, 1.5 is left for the next leg.
            step -= dist;
            ++next_;
        } else {
            t->setPosition(here + d * (step / dist));
            step = 0;
        }
    }
}

SKY_COMPONENT(WaypointFollower)

}  // namespace sky
