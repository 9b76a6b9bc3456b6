/*
 * Answers pointer queries from the touch list while it has entries and from the mouse otherwise,
 * keeping no state between calls.
 */
#include "cameras/ScreenPointer.h"

#include "engine/input/Input.h"

namespace sky {

namespace {

// A finger that has ended or been cancelled can still be listed; it counts as up, and the mouse is
// not consulted.
bool down(TouchPhase p) {
    return p == TouchPhase::Began || p == TouchPhase::Moved || p == TouchPhase::Stationary;
}

}  // namespace

Vector2 ScreenPointer::position() {
    if (Input::touchCount() > 0) return Input::touches().front().position;
    Vector3 m = Input::mousePosition();
    return {m.x, m.y};
}

bool ScreenPointer::held() {
    if (Input::touchCount() > 0) return down(Input::touches().front().phase);
    return Input::GetMouseButton(0);
}

bool ScreenPointer::pressedThisFrame() {
    if (Input::touchCount() > 0) return Input::touches().front().phase == TouchPhase::Began;
    return Input::GetMouseButtonDown(0);
}

}  // namespace sky
