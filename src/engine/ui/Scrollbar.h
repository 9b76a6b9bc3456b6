#pragma once
// A handle that slides along a track: value 0..1 places it, `size` (0..1)
// is the handle's share of the track. Dragging moves the handle's centre
// with the finger (grabbing it keeps the grab point); a touch beside the
// handle jumps it there. With numberOfSteps above 1 the value snaps to that
// many evenly spaced stops. onValueChanged gets the new value as a float.
// The handle rectangle's anchors follow the value (the renderer draws it).
#include "engine/ui/Selectable.h"

namespace sky {

class UiRect;

class Scrollbar : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiRect* handleRect = nullptr;
    Direction direction = Direction::LeftToRight;
    int numberOfSteps = 0;
    OperationCall onValueChanged;

    float value() const { return clampValue(value_); }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float size() const { return size_; }
    void setSize(float s);  // clamped to [0, 1]

    // As a finger would, at once: onDown, the value (onValueChanged), onUp.
    // False when it cannot be touched now.
    bool Drag(float toValue);

    void pointerDown(Vector2 pixel) override;
    void pointerDrag(Vector2 pixel) override;

    void Awake() override;
    void LateUpdate() override;

    static void Describe(TypeInfo<Scrollbar>& t);

private:
    float clampValue(float v) const;
    bool vertical() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    UiRect* track() const;
    void followPointer(Vector2 pixel);
    void updateVisuals();

    float value_ = 0;
    float size_ = 0.2f;
    float grabOffset_ = 0;
};

}  // namespace sky
