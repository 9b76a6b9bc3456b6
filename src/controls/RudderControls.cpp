/*
 * Keeps a rudder slider and a virtual axis in step, with one side leading at a time. While the
 * slider is held or gliding home it writes the axis; otherwise the axis positions the slider.
 * Releasing it starts a tween that calls back into SetRudderPos until the slider is centred.
 */
#include "controls/RudderControls.h"

#include <algorithm>
#include <cmath>

#include "controls/CrossPlatformInputManager.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"

namespace sky {

RudderControls* RudderControls::myScript = nullptr;

namespace {
// Slider value for no rudder; 1.4 therefore means 0.4 on the axis.
constexpr float kCentre = 1.0f;
}

void RudderControls::Awake() {
    if (RudderSlider) RudderSlider->setValue(kCentre);
}

void RudderControls::Update() {
    if (!RudderSlider) return;
    if (!Axis.empty()) {
        const bool held = RudderSlider->isPressed();
        // Within 0.001 of centre the glide counts as finished, and the axis is set to exactly zero
        // so no small remainder feeds back into the slider.
        if (gliding_ && std::fabs(RudderSlider->value() - kCentre) < 1e-3f) {
            gliding_ = false;
            if (!held) CrossPlatformInputManager::SetAxis(Axis, 0);
        }
        if (held || gliding_)
            CrossPlatformInputManager::SetAxis(Axis, RudderSlider->value() - kCentre);
        else
            RudderSlider->setValue(kCentre + std::clamp(CrossPlatformInputManager::GetAxis(Axis), -1.0f, 1.0f));
    }
    RudderValue = RudderSlider->value() - kCentre;
    Log::info([&](LogText& t) { t << "Rudder Value : " << RudderValue; });
}

void RudderControls::SliderUp() {
    if (!RudderSlider) return;
    ValueAnimation glide = ValueAnimation::ValueTo(gameObject(), RudderSlider->value(), kCentre, ResetTime);
    glide.ease = EaseType::linear;
    glide.delay = 0;
    // Names the operation registered in Describe, so the two must be renamed together.
    glide.onUpdate = "SetRudderPos";
    Tweens::play(glide);
    // Without this flag, Update would let the axis's last value pull the slider back during the
    // glide.
    gliding_ = true;
}

void RudderControls::SetRudderPos(float value) {
    if (RudderSlider) RudderSlider->setValue(value);
}

void RudderControls::Describe(TypeInfo<RudderControls>& t) {
    t.field("RudderSlider", &RudderControls::RudderSlider)
        .field("ResetTime", &RudderControls::ResetTime)
        .field("RudderValue", &RudderControls::RudderValue)
        .field("Axis", &RudderControls::Axis)
        .operation("SliderDown", &RudderControls::SliderDown)
        .operation("SliderUp", &RudderControls::SliderUp)
        .operation("SetRudderPos", &RudderControls::SetRudderPos)
        .instance(&RudderControls::myScript)
        .validate([](const RudderControls& c) -> std::string {
            return c.ResetTime < 0 ? "ResetTime must not be negative" : std::string();
        });
}

SKY_COMPONENT(RudderControls)

}  // namespace sky
