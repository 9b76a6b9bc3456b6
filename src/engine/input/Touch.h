#pragma once
// One finger on the screen, as the game reads it. Positions are pixels with
// the origin at the bottom-left corner of the screen.
#include "shared/Vector2.h"

namespace sky {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    // Finger id the mouse gets when it is presented as a touch (Input::pointers).
    static constexpr int kMouseFingerId = -1;

    int fingerId = 0;
    Vector2 position;       // pixels, origin bottom-left
    Vector2 deltaPosition;  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace sky
