#pragma once
// A pulse or a sway set up once when it starts: with Is_Rotate it swings to
// world y angle 60 and back over 2 s for ever (after Delayy); otherwise with
// Is_Scale it grows to _val and back over _time for ever (easeOutSine).
#include "engine/scene/TypeInfo.h"

namespace sky {

class ScaleEffect : public Component {
public:
    bool Is_Rotate = false;
    bool Is_Scale = false;
    float _val = 1.2f;
    float _time = 1;
    float Delayy = 0;

    void Start() override;

    static void Describe(TypeInfo<ScaleEffect>& t);
};

}  // namespace sky
