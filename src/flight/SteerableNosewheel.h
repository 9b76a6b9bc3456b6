#pragma once
// Nose-wheel steering of a wing-element aircraft: the steering object turns
// about SteerAxis by input x MaxDeflectionDegrees, the input being the
// device's sideways tilt on the phone (not clamped) and Controller's axis
// elsewhere. A wheel collider on the same object steers with it.
#include "controls/InputController.h"
#include "engine/scene/TypeInfo.h"
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class SteerableNosewheel : public Component {
public:
    float MaxDeflectionDegrees = 30;
    Vector3 SteerAxis{0, 1, 0};
    GameObject* Model = nullptr;
    Vector3 ModelRotationAxis{0, 1, 0};
    InputController Controller;
    Quaternion InitialRotation = Quaternion::identity();
    Quaternion InitialModelRotation = Quaternion::identity();
    float steer = 0;  // degrees

    void Start() override;
    void Update() override;

    static void Describe(TypeInfo<SteerableNosewheel>& t);
};

}  // namespace sky
