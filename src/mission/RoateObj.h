#pragma once
// Spins its object 5 degrees backwards about its own right axis each frame
// (a wheel, a propeller, a radar dish on its side).
#include "engine/scene/TypeInfo.h"
#include "shared/Quaternion.h"

namespace sky {

class RoateObj : public Component {
public:
    void Update() override;
    static void Describe(TypeInfo<RoateObj>&) {}

private:
    EulerStep step_;
};

}  // namespace sky
