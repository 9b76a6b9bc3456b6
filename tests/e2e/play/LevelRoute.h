#pragma once
// A level's route as the scene holds it: the children of the level holder
// (CountryLevelObj/Country0/LevelN), in the order they are flown, each read
// as what it is by its components. Station groups are walked into.
#include <string>
#include <vector>

#include "shared/Vector3.h"

namespace sky {
class GameObject;
}

namespace sky::e2e {

struct RouteStop {
    enum class Kind { Ring, TimerRing, Star, Checkpoint, Destination, StayDestination, MidStation, Other };
    Kind kind = Kind::Other;
    std::string path;  // scene path
    Vector3 position;  // where to fly through: the volume's centre
};

// The route of `holder` (a level holder object).
std::vector<RouteStop> routeOf(const GameObject* holder);

// The stops of one kind.
std::vector<RouteStop> stopsOf(const std::vector<RouteStop>& route, RouteStop::Kind kind);

const char* kindName(RouteStop::Kind kind);

}  // namespace sky::e2e
