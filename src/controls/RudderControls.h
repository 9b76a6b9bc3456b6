#pragma once
// A spring-centred rudder slider (0..2, centre 1). RudderValue follows it as
// -1..1; letting go glides it back to the centre in ResetTime seconds. The
// slider's touch and release events call SliderDown / SliderUp (scene
// wiring). With `Axis` named (the yaw axis "Horizontal"), the slider and
// that virtual axis are one rudder: while a finger holds the slider, or it
// glides back, the slider writes the axis; otherwise it shows the axis, so
// the yaw buttons and the desktop's A / D keys move it too.
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Slider;

class RudderControls : public Component {
public:
    static RudderControls* myScript;

    Slider* RudderSlider = nullptr;
    float ResetTime = 0.25f;  // seconds back to the centre
    float RudderValue = 0;    // slider value - 1
    std::string Axis;         // the virtual axis the slider shares; empty: none

    void Awake() override;
    void Update() override;

    void SliderDown() {}
    void SliderUp();
    // Step of the return glide.
    void SetRudderPos(float value);

    static void Describe(TypeInfo<RudderControls>& t);

private:
    bool gliding_ = false;  // the return glide is on its way
};

}  // namespace sky
