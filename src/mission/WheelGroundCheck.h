#pragma once
// On the undercarriage: one ray straight down every frame tells whether the
// wheels are within 2 units of a runway or ship deck, and which one. The
// level manager reads Is_OnGround and GroundName to accept a landing.
//
// Runway surfaces: tag "RunWay", "RunWayShip", or any tag containing
// "Runway" (case-sensitive). A frame whose ray hits nothing changes nothing.
#include <string>
#include <string_view>

#include "engine/scene/TypeInfo.h"

namespace sky {

class WheelGroundCheck : public Component {
public:
    static WheelGroundCheck* myScript;

    bool Is_OnGround = false;
    std::string GroundName;  // the last runway seen within reach

    static constexpr float kReach = 2.0f;              // units below the probe
    static constexpr float kControlPointReach = 1.0f;  // for the control point log line

    static bool isRunwayTag(std::string_view tag);

    void Awake() override;
    void Update() override;

    static void Describe(TypeInfo<WheelGroundCheck>& t);
};

}  // namespace sky
