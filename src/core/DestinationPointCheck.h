#pragma once
// A destination: a trigger volume the player's aeroplane (colliders tagged
// "Body") flies into. A final destination completes the level on entry, or,
// with CheckWithStay, only once the aeroplane has come to rest inside it; a
// mid-station stops the flight for a new boarding and hides its own station
// group. Each destination fires at most once per scene load. The object's
// name is the station name the mid-station pop-up shows.
#include "engine/scene/TypeInfo.h"

namespace sky {

class DestinationPointCheck : public Component {
public:
    // The last destination created.
    static DestinationPointCheck* myScript;

    bool Is_OnlyOnce = false;       // armed: set when it starts, cleared when it fires
    bool CheckWithStay = false;     // final destination that waits for the aeroplane to stop inside
    bool ISMidDestination = false;  // mid-station instead of final destination

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;

    // The destination's minimap marker goes dark once it has fired.
    void switchOffMarker();

    static void Describe(TypeInfo<DestinationPointCheck>& t);
};

}  // namespace sky
