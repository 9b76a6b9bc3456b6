/*
 * Turns the press state of the Selectable on the same object into one scale tween per press. Start
 * records the resting scale, Update catches the moment a press begins, and punch runs a 0 to 1
 * tween whose callback writes the scale.
 */
#include "mission/ButtonAnimation.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Selectable.h"
#include "mission/EaseNames.h"
#include "shared/Mathf.h"

namespace sky {

void ButtonAnimation::Describe(TypeInfo<ButtonAnimation>& t) {
    t.enumField("effectType", &ButtonAnimation::effectType, easeNames())
        .enumField("Direction", &ButtonAnimation::Direction, {"Up", "Down", "Left", "Right"})
        .field("valueX", &ButtonAnimation::valueX)
        .field("valueY", &ButtonAnimation::valueY)
        .field("timeValue", &ButtonAnimation::timeValue)
        .field("_pressed", &ButtonAnimation::_pressed)
        .validate([](const ButtonAnimation& b) -> std::string {
            // Zero would leave the punch no duration.
            return b.timeValue > 0 && b.timeValue <= 10 ? std::string()
                                                        : "timeValue must be above 0 and at most 10";
        });
}

void ButtonAnimation::Start() {
    rest_ = transform()->localScale();
    started_ = true;
}

void ButtonAnimation::Update() {
    const auto* button = GetComponent<Selectable>();
    const bool down = button && button->isPressed();
    // _pressed holds the previous state, so a held button punches once and must be released before
    // it can punch again.
    if (down && !_pressed) {
        _pressed = true;
        punch();
    } else if (!down) {
        _pressed = false;
    }
}

void ButtonAnimation::OnDisable() {
    // A page closed mid-punch leaves its button at rest.
    if (!started_) return;
    // Found by the name punch gives it, and stopped before the scale is restored so that no later
    // step overwrites the rest.
    Tweens::stop(gameObject(), "punch");
    transform()->setLocalScale(rest_);
}

void ButtonAnimation::punch() {
    ValueAnimation a = ValueAnimation::ValueTo(gameObject(), 0.0f, 1.0f, timeValue);
    a.ease = effectType;
    a.ignoreTimeScale = true;
    a.name = "punch";
    const Vector3 rest = rest_, by(valueX, valueY, 0);
    Transform* t = transform();
    // Out to the full punch and back to rest once along the eased progress.
    a.onUpdateValue = [t, rest, by](float v) {
        // The sine is 0 at both ends and 1 halfway: a rest of 1 with -0.2 gives 0.8 at v = 0.5 and
        // 1 again at v = 1. The clamp holds the scale at rest where an ease overshoots.
        t->setLocalScale(rest + by * std::sin(Mathf::PI * Mathf::Clamp01(v)));
    };
    Tweens::play(a);
}

SKY_COMPONENT(ButtonAnimation)

}  // namespace sky
