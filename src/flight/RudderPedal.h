#pragma once
// A cockpit rudder pedal: slid along TranslateAxis by its input.
#include "controls/InputController.h"
#include "engine/scene/TypeInfo.h"
#include "shared/Vector3.h"

namespace sky {

class RudderPedal : public Component {
public:
    Vector3 TranslateAxis{0, 0, 1};
    float DeflectionMeters = 0.1f;
    InputController Controller;
    Vector3 InitialPosition;

    void Start() override;
    void Update() override;

    static void Describe(TypeInfo<RudderPedal>& t);
};

}  // namespace sky
