#pragma once
// The screen's event system and layout walk.
//
// Draw order: canvases by sortingOrder (equal orders as they were enabled),
// then within a canvas parents before children and earlier siblings before
// later ones. The element drawn last at a point is the one on top.
//
// Each frame (step 1, after input), every pointer (touches, then the
// mouse's left button) is dispatched:
//   Began     the topmost element under it that takes touches: an active
//             element with an enabled graphic whose raycastTarget is on (a
//             button without a graphic of its own is reached only through a
//             child's). The event goes to the nearest enabled selectable on
//             it or above it; when that one is not interactable the touch
//             passes through to what lies below. An element that takes
//             touches with no selectable above it (a panel's background)
//             stops the touch there.
//   Moved     the held selectable drags (sliders, scroll bars follow)
//   Ended     the held selectable is let go (onUp); if the finger lifts over
//             the same selectable, that is a click
//   Canceled  let go without a click
//
// Script actions (all at once, in the frame they run, unless said otherwise):
//   {"do": "click", "target": "Canvas/Btn_Start"}         onDown, onUp, onClick of its Button
//   {"do": "press", "target": "Canvas/Btn_Left"}          onDown, held until "release"
//   {"do": "release", "target": "Canvas/Btn_Left"}        onUp (and onClick for a button)
//   {"do": "drag", "target": "Canvas/Throttle", "value": 0.5}   a Slider or Scrollbar
//   {"do": "tap", "x": 640, "y": 360}                     a real touch through hit testing:
//                                                         down this frame, up the next
// An action on an element a player could not touch now (inactive, switched
// off, not interactable) fails the run with a message.
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/ui/UiPlacement.h"
#include "shared/Vector2.h"

namespace sky {

class UiRect;
class Selectable;

struct UiDrawItem {
    UiRect* rect = nullptr;
    UiPlacement placement;
    float alpha = 1;             // product of the canvas groups above
    bool interactable = true;    // no canvas group above locks it
    bool blocksRaycasts = true;  // no canvas group above lets touches through
};

struct UiHit {
    UiRect* element = nullptr;      // what the touch landed on
    Selectable* handler = nullptr;  // what receives it; null for a plain panel
};

class UiSystem : public EngineSystem {
public:
    static constexpr int kOrder = -40;          // after input (-50)
    static constexpr int kScriptTapFinger = 9;  // finger id of scripted taps

    const char* name() const override { return "ui"; }
    int order() const override { return kOrder; }
    void beginFrame() override;
    // Buttons moved under another canvas group this frame take its look before the draw.
    void afterLateUpdate() override;

    // Every element of every active, enabled root canvas, back to front.
    static std::vector<UiDrawItem> drawList();
    // What a touch at this pixel would land on.
    static UiHit hitTest(Vector2 pixel);

    // The selectable a finger holds, if any.
    Selectable* heldBy(int fingerId) const;
    // Drops every hold on `s` (it is going away).
    void forget(const Selectable* s);

private:
    struct Press {
        int finger;
        Selectable* target;
    };
    Selectable* take(int finger);

    std::vector<Press> presses_;
    std::uint64_t tintedAtStructure_ = 0;
};

}  // namespace sky
