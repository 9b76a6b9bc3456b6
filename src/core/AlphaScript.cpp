/*
 * Fades an element's opacity by running a value tween on its own object. AlphFade checks the
 * settings and starts the tween, TextFade or SpriteFade applies each step, and the matching
 * completion method sets the final opacity. The tween refers to these methods by the names
 * Describe lists as operations, so a rename has to change both places.
 */
#include "core/AlphaScript.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky {

AlphaScript* AlphaScript::myScript = nullptr;

void AlphaScript::Describe(TypeInfo<AlphaScript>& t) {
    t.field("IsText", &AlphaScript::IsText)
        .field("_textColor", &AlphaScript::_textColor)
        .field("AlphaValue", &AlphaScript::AlphaValue)
        .field("TimeInSec", &AlphaScript::TimeInSec)
        .field("Delay", &AlphaScript::Delay)
        .field("IsOnStart", &AlphaScript::IsOnStart)
        .field("IsNeedImageFalse", &AlphaScript::IsNeedImageFalse)
        .operation("AlphFade", &AlphaScript::AlphFade)
        .operation("TextFade", &AlphaScript::TextFade)
        .operation("SpriteFade", &AlphaScript::SpriteFade)
        .operation("OnTextFadeComplete", &AlphaScript::OnTextFadeComplete)
        .operation("OnSpriteFadeComplete", &AlphaScript::OnSpriteFadeComplete)
        .validate([](const AlphaScript& a) -> std::string {
            // The negated test also refuses NaN, which fails both comparisons.
            if (!(a.AlphaValue >= 0 && a.AlphaValue <= 1)) return "AlphaValue must be between 0 and 1";
            // Infinity passes the sign test, so it needs the separate finite check.
            if (!(a.TimeInSec >= 0) || !std::isfinite(a.TimeInSec)) return "TimeInSec must not be negative";
            if (!(a.Delay >= 0) || !std::isfinite(a.Delay)) return "Delay must not be negative";
            return {};
        })
        .instance(&AlphaScript::myScript);
}

Graphic* AlphaScript::element() const {
    if (IsText) return GetComponent<Text>();
    return GetComponent<Image>();
}

void AlphaScript::Start() {
    if (IsOnStart) AlphFade();
}

void AlphaScript::AlphFade() {
    const Graphic* g = element();
    if (!g) {
        Log::warning(std::string("AlphaScript on ") + gameObject()->name() + ": no " +
                     (IsText ? "Text" : "Image") + " to fade");
        return;
    }
    // Callers may write any number; the fade keeps to opacities that exist.
    AlphaValue = std::clamp(std::isfinite(AlphaValue) ? AlphaValue : 1.0f, 0.0f, 1.0f);
    // Starts from the opacity on show, so a fade begun at 0.4 does not jump first. The clamped
    // target was stored back in AlphaValue because the completion methods read it again. A
    // negative or non-finite TimeInSec becomes 0.
    ValueAnimation fade = ValueAnimation::ValueTo(
        gameObject(), g->color.a, AlphaValue, std::isfinite(TimeInSec) ? std::max(TimeInSec, 0.0f) : 0.0f);
    fade.delay = std::isfinite(Delay) ? Delay : 0.0f;
    fade.ease = EaseType::linear;
    fade.onUpdate = IsText ? "TextFade" : "SpriteFade";
    fade.onComplete = IsText ? "OnTextFadeComplete" : "OnSpriteFadeComplete";
    // A newer fade of the element takes over from a running one when it begins.
    fade.name = "AlphaScript";
    Tweens::play(fade);
}

// Looks the Text up again at every step, so a step without one does nothing.
void AlphaScript::TextFade(float value) {
    if (Text* t = GetComponent<Text>()) {
        _textColor = t->color.withAlpha(value);
        t->color = _textColor;
    }
}

void AlphaScript::SpriteFade(float value) {
    if (Image* i = GetComponent<Image>()) i->color = i->color.withAlpha(value);
}

// Uses AlphaValue as it stands at the end, so a change made during the fade shows up here.
void AlphaScript::OnTextFadeComplete() {
    if (Text* t = GetComponent<Text>()) t->color = t->color.withAlpha(AlphaValue);
}

void AlphaScript::OnSpriteFadeComplete() {
    if (Image* i = GetComponent<Image>()) i->color = i->color.withAlpha(AlphaValue);
    // Switches off the whole object, children included, whatever opacity the fade ended on.
    if (IsNeedImageFalse) gameObject()->SetActive(false);
}

SKY_COMPONENT(AlphaScript)

}  // namespace sky
