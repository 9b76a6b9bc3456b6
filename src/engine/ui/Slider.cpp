/*
 * Converts between a value in the slider's range and a fraction of the drag area. A touch becomes
 * a fraction, then a value through setNormalizedValue and setValue, which notifies on a change;
 * updateVisuals goes the other way and writes the anchors. LateUpdate repeats that step, so a
 * bound or direction changed directly still shows.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiRect.h"

namespace sky {

SKY_COMPONENT(Slider)

void Slider::Describe(TypeInfo<Slider>& t) {
    describeSelectable(t);
    t.field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .enumField("direction", &Slider::direction,
                   {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"})
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        // Stored as given: the bounds may come later in the file; reads clamp.
        .property<float>(
            "value", [](const Slider& s) { return s.value(); },
            [](Slider& s, const float& v) { s.value_ = v; })
        .field("onValueChanged", &Slider::onValueChanged)
        .operation("SetValue", &Slider::setValue)
        .validate([](const Slider& s) -> std::string {
            if (s.maxValue < s.minValue) return "maxValue must not be below minValue";
            for (const UiRect* r : {s.fillRect, s.handleRect})
                if (r && !r->transform()->IsChildOf(*s.transform()))
                    return "fill and handle must be below the slider";
            return {};
        });
}

float Slider::clampValue(float v) const {
    // The bounds are put in order first, so the clamp works even when minValue is above maxValue.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (v != v) v = lo;  // NaN
    v = Mathf::Clamp(v, lo, hi);
    // Rounding can step outside the range, hence the second clamp: between 0.6 and 2.7, a value of
    // 2.7 rounds to 3 and comes back to 2.
    if (wholeNumbers) v = Mathf::Clamp(Mathf::Round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

void Slider::setValue(float v) {
    // The old value is read clamped, so moving within the same whole number sends nothing.
    float before = value();
    setValueWithoutNotify(v);
    if (value_ != before) invoke(onValueChanged, Json(value_));
}

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction; it counts as its start.
    if (maxValue == minValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::setNormalizedValue(float n) {
    setValue(Mathf::Lerp(minValue, maxValue, n));
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = value();
    updateVisuals();
}

void Slider::LateUpdate() {
    updateVisuals();
}

// The handle's parent comes first because the handle's anchors are fractions of it, so finger and
// handle share one scale.
UiRect* Slider::dragArea() const {
    for (UiRect* r : {handleRect, fillRect}) {
        if (!r) continue;
        const Transform* p = r->transform()->parent();
        if (UiRect* area = p ? p->gameObject()->GetComponent<UiRect>() : nullptr) return area;
    }
    return GetComponent<UiRect>();
}

void Slider::pointerDown(Vector2 pixel) {
    press();
    grabOffset_ = 0;
    if (handleRect && handleRect->containsScreenPoint(pixel)) {
        // The finger's distance from the handle's centre, as a fraction of the drag area, is held
        // for the whole drag.
        UiPlacement h = handleRect->placement();
        float at = 0, centre = 0;
        if (fractionAlong(dragArea(), pixel, vertical(), at) &&
            fractionAlong(dragArea(), h.toScreen.apply(h.rect.center()), vertical(), centre))
            grabOffset_ = at - centre;
    }
    followPointer(pixel);
}

bool Slider::Drag(float toValue) {
    if (!Hold()) return false;
    setValue(toValue);
    Release();
    return true;
}

void Slider::pointerDrag(Vector2 pixel) {
    followPointer(pixel);
}

void Slider::followPointer(Vector2 pixel) {
    float f = 0;
    if (!fractionAlong(dragArea(), pixel, vertical(), f)) return;
    // Clamping comes before mirroring: on a reversed slider from 0 to 10, a finger at 0.25 becomes
    // 0.75 and sets 7.5.
    f = Mathf::Clamp01(f - grabOffset_);
    setNormalizedValue(reversed() ? 1 - f : f);
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    int axis = vertical() ? 1 : 0;
    // At n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
    if (fillRect && !fillRect->isDestroyed()) {
        fillRect->anchorMin[axis] = reversed() ? 1 - n : 0;
        fillRect->anchorMax[axis] = reversed() ? 1 : n;
    }
    if (handleRect && !handleRect->isDestroyed()) {
        float at = reversed() ? 1 - n : n;
        // Both anchors meet at one point, so the handle's length on this axis comes from its own
        // `size` alone.
        handleRect->anchorMin[axis] = handleRect->anchorMax[axis] = at;
    }
}

}  // namespace sky
