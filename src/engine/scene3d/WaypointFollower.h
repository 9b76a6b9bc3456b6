#pragma once
// Moves its object along a path of world points at a steady speed, turned
// along the way it goes, from the moment it is enabled; it stops at the last
// point (or starts over with `loop`). Scenery and menu backdrops use it.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class WaypointFollower : public Component {
public:
    std::vector<Vector3> waypoints;  // world positions, in order
    float speed = 20;                // metres per second
    bool turnToPath = true;
    bool loop = false;

    void Update() override;

    // The waypoint it is heading for (waypoints.size() once it has arrived).
    int next() const { return next_; }
    bool arrived() const { return next_ >= static_cast<int>(waypoints.size()); }

    static void Describe(TypeInfo<WaypointFollower>& t);

private:
    int next_ = 0;
};

}  // namespace sky
