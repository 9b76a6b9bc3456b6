#pragma once
// On the wheels: log lines when they enter trigger volumes, for checking a
// level's route by eye. Nothing else.
#include "engine/scene/TypeInfo.h"

namespace sky {

class WheelTrigger : public Component {
public:
    static WheelTrigger* myScript;

    void OnTriggerEnter(Collider* other) override;

    static void Describe(TypeInfo<WheelTrigger>& t);
};

}  // namespace sky
