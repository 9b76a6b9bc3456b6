#pragma once
// The cockpit throttle lever: tipped about ThrottleAxis by its input, 0 to
// MaxDeflectionDegrees (negative input leaves it at rest).
#include "controls/InputController.h"
#include "engine/scene/TypeInfo.h"
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class ThrottleStick : public Component {
public:
    float MaxDeflectionDegrees = 15;
    Vector3 ThrottleAxis{1, 0, 0};
    InputController Controller;
    Quaternion InitialRotation = Quaternion::identity();

    void Start() override;
    void Update() override;

    static void Describe(TypeInfo<ThrottleStick>& t);
};

}  // namespace sky
