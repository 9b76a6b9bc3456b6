#pragma once
// The cockpit yoke: pushed and pulled along PitchAxis by the pitch input,
// turned about RollAxis by the roll input, while the pilot has control.
#include "controls/InputController.h"
#include "flight/AircraftAttachment.h"
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class Yoke : public AircraftAttachment {
public:
    float MaxPitchTranslationMeters = 0.3f;
    float MaxRollDeflectionDegrees = 30;
    Vector3 PitchAxis{0, 0, 1};
    Vector3 RollAxis{0, 0, 1};
    InputController PitchController;
    InputController RollController;
    Vector3 InitialPosition;
    Quaternion InitialRotation = Quaternion::identity();

    void Start() override;
    void Update() override;

    static void Describe(TypeInfo<Yoke>& t);
};

}  // namespace sky
