#pragma once
// A value between minValue and maxValue that a finger drags along the
// slider. The finger's position along the handle's parent (or the fill's
// parent, or the slider itself) sets the value; grabbing the handle keeps
// the grab point under the finger instead of jumping. Every change of the
// value calls onValueChanged with the new value as a float (unless the
// binding gives its own argument). The slider keeps its fill and handle
// rectangles' anchors in step with the value, so the renderer draws it
// without knowing what a slider is.
#include "engine/ui/Selectable.h"

namespace sky {

class UiRect;

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiRect* fillRect = nullptr;
    UiRect* handleRect = nullptr;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    OperationCall onValueChanged;

    // Always within [minValue, maxValue], and whole with wholeNumbers.
    float value() const { return clampValue(value_); }
    // Clamps (and rounds); calls onValueChanged when the value changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    // As a finger would, at once: onDown, the value (onValueChanged), onUp.
    // False when it cannot be touched now.
    bool Drag(float toValue);

    void pointerDown(Vector2 pixel) override;
    void pointerDrag(Vector2 pixel) override;

    void Awake() override;
    void LateUpdate() override;

    static void Describe(TypeInfo<Slider>& t);

private:
    float clampValue(float v) const;
    bool vertical() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    UiRect* dragArea() const;
    void followPointer(Vector2 pixel);
    void updateVisuals();

    float value_ = 0;  // as last set; read through value()
    float grabOffset_ = 0;
};

}  // namespace sky
