/*
 * Turns touches and direct calls into a value from 0 to 1 and mirrors it in the handle's anchors.
 * Touches pass through followPointer to setValue, which clamps, snaps and notifies. updateVisuals
 * writes the anchors and runs again in LateUpdate, so fields changed directly also show.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/ui/UiRect.h"

namespace sky {

SKY_COMPONENT(Scrollbar)

void Scrollbar::Describe(TypeInfo<Scrollbar>& t) {
    describeSelectable(t);
    // A loaded value is stored as given, so it does not depend on numberOfSteps being set first;
    // reads clamp and snap it.
    t.field("handleRect", &Scrollbar::handleRect)
        .enumField("direction", &Scrollbar::direction,
                   {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"})
        .field("numberOfSteps", &Scrollbar::numberOfSteps)
        .property<float>(
            "value", [](const Scrollbar& s) { return s.value(); },
            [](Scrollbar& s, const float& v) { s.value_ = v; })
        .property<float>(
            "size", [](const Scrollbar& s) { return s.size(); },
            [](Scrollbar& s, const float& v) { s.setSize(v); })
        .field("onValueChanged", &Scrollbar::onValueChanged)
        .operation("SetValue", &Scrollbar::setValue)
        .validate([](const Scrollbar& s) -> std::string {
            if (s.numberOfSteps < 0) return "numberOfSteps must not be negative";
            if (s.handleRect && !s.handleRect->transform()->IsChildOf(*s.transform()))
                return "handleRect must be below the scroll bar";
            return {};
        });
}

float Scrollbar::clampValue(float v) const {
    v = Mathf::Clamp01(v);
    // Five steps leave four gaps: 0.6 * 4 = 2.4 rounds to 2, giving 0.5. One step or none skips
    // this, which also keeps the divisor above zero.
    if (numberOfSteps > 1) {
        float stops = static_cast<float>(numberOfSteps - 1);
        v = Mathf::Round(v * stops) / stops;
    }
    return v;
}

void Scrollbar::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

void Scrollbar::setValue(float v) {
    float before = value();
    setValueWithoutNotify(v);
    if (value_ != before) invoke(onValueChanged, Json(value_));
}

void Scrollbar::setSize(float s) {
    size_ = Mathf::Clamp01(s);
    updateVisuals();
}

void Scrollbar::Awake() {
    Selectable::Awake();
    value_ = value();
    updateVisuals();
}

void Scrollbar::LateUpdate() {
    updateVisuals();
}

UiRect* Scrollbar::track() const {
    const Transform* p = handleRect ? handleRect->transform()->parent() : nullptr;
    if (UiRect* area = p ? p->gameObject()->GetComponent<UiRect>() : nullptr) return area;
    return GetComponent<UiRect>();
}

void Scrollbar::pointerDown(Vector2 pixel) {
    press();
    grabOffset_ = 0;
    if (handleRect && handleRect->containsScreenPoint(pixel)) {
        // A finger at 0.55 on a handle centred at 0.5 keeps an offset of 0.05, which followPointer
        // subtracts so the handle does not jump.
        UiPlacement h = handleRect->placement();
        float at = 0, centre = 0;
        if (fractionAlong(track(), pixel, vertical(), at) &&
            fractionAlong(track(), h.toScreen.apply(h.rect.center()), vertical(), centre))
            grabOffset_ = at - centre;
    }
    followPointer(pixel);
}

bool Scrollbar::Drag(float toValue) {
    if (!Hold()) return false;
    setValue(toValue);
    Release();
    return true;
}

void Scrollbar::pointerDrag(Vector2 pixel) {
    followPointer(pixel);
}

void Scrollbar::followPointer(Vector2 pixel) {
    if (size_ >= 1) return;  // the handle fills the track: nowhere to go
    float f = 0;
    if (!fractionAlong(track(), pixel, vertical(), f)) return;
    f -= grabOffset_;
    if (reversed()) f = 1 - f;
    // The centre can only travel from size / 2 to 1 - size / 2, so that span is stretched to 0..1:
    // with size 0.2 a centre at 0.3 gives 0.2 / 0.8 = 0.25.
    setValue((f - size_ / 2) / (1 - size_));
}

void Scrollbar::updateVisuals() {
    if (!handleRect || handleRect->isDestroyed()) return;
    int axis = vertical() ? 1 : 0;
    float v = value();
    // The reverse of followPointer: value 0.25 with size 0.2 spans 0.2 to 0.4.
    float lo = (reversed() ? 1 - v : v) * (1 - size_);
    handleRect->anchorMin[axis] = lo;
    handleRect->anchorMax[axis] = lo + size_;
}

}  // namespace sky
