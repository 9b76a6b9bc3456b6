#pragma once
// The first pointer on the screen: the first finger if one is down, else
// the mouse's left button. Camera look-around and dragging read this one.
#include "shared/Vector2.h"

namespace sky {

class ScreenPointer {
public:
    // Pixels from the bottom-left corner: the first finger, else the mouse.
    static Vector2 position();
    static bool held();
    // Pressed in this very frame (a finger came down or the button went down).
    static bool pressedThisFrame();
};

}  // namespace sky
