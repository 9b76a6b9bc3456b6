#pragma once
// A pop when it starts: the scale's x and y jump to _xx and _yy and ease
// back to what they were over _time after _delay, looping as configured.
#include "engine/scene/TypeInfo.h"
#include "shared/Ease.h"

namespace sky {

class ScaleObj : public Component {
public:
    float _xx = 1.1f;
    float _yy = 1.1f;
    float _time = 0.5f;
    float _delay = 0;
    EaseType _easetype = EaseType::linear;
    LoopType _looptype = LoopType::pingPong;

    void Start() override;

    static void Describe(TypeInfo<ScaleObj>& t);
};

}  // namespace sky
