#pragma once
// A screen button that gives under the finger: when pressed its scale is
// punched by (valueX, valueY) and springs back over timeValue seconds of
// real time (so it works on a paused page), with ease effectType.
#include "engine/scene/TypeInfo.h"
#include "shared/Ease.h"

namespace sky {

class ButtonAnimation : public Component {
public:
    enum class DirectionType { Up, Down, Left, Right };

    EaseType effectType = EaseType::easeInQuad;
    DirectionType Direction = DirectionType::Up;  // kept for scenes; the punch is the same
    float valueX = -0.2f;
    float valueY = -0.2f;
    float timeValue = 0.5f;
    bool _pressed = false;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(TypeInfo<ButtonAnimation>& t);

private:
    void punch();
    Vector3 rest_{1, 1, 1};
    bool started_ = false;
};

}  // namespace sky
