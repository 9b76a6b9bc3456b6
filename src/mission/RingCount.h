#pragma once
// A ring of the route, on a child (with the trigger volume) of the ring
// object. Flown through by the aeroplane's body (tag "Body") it counts once:
// a plain ring adds one collected ring and plays the flying star; a timer
// ring adds 30 s to the countdown instead. Either way the ring vanishes.
#include "engine/scene/TypeInfo.h"

namespace sky {

class RingCount : public Component {
public:
    bool Is_timer = false;     // timer ring: adds time instead of counting
    bool Is_OnlyOnce = false;  // armed when it starts, cleared at the first pass

    static constexpr float kTimerBonus = 30.0f;  // seconds

    void Start() override;
    void OnTriggerEnter(Collider* other) override;

    static void Describe(TypeInfo<RingCount>& t);
};

}  // namespace sky
