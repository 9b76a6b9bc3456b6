#pragma once
// The artificial horizon: the horizon object looks along the aircraft's
// flat heading and then has its pitch turned the other way, so it stays
// level with the world while the cockpit tips around it.
#include "engine/scene/TypeInfo.h"

namespace sky {

class AttitudeIndicator : public Component {
public:
    void Update() override;
    static void Describe(TypeInfo<AttitudeIndicator>&) {}
};

}  // namespace sky
