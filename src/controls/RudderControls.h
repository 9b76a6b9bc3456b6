#pragma once
// A spring-centred rudder slider (0..2, centre 1). RudderValue follows it as
// -1..1; letting go glides it back to the centre in ResetTime seconds. The
// slider's touch and release events call SliderDown / SliderUp (scene
// wiring); whether its value also feeds a virtual axis is wiring too.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Slider;

class RudderControls : public Component {
public:
    static RudderControls* myScript;

    Slider* RudderSlider = nullptr;
    float ResetTime = 0.25f;  // seconds back to the centre
    float RudderValue = 0;    // slider value - 1

    void Awake() override;
    void Update() override;

    void SliderDown() {}
    void SliderUp();
    // Step of the return glide.
    void SetRudderPos(float value);

    static void Describe(TypeInfo<RudderControls>& t);
};

}  // namespace sky
