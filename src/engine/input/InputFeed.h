#pragma once
// Where input comes from: the window layer (keyboard, mouse, touch, sensor
// events), scripts and tests. Everything fed here is queued and takes effect
// at the start of the next frame (see InputState.h for how same-frame
// presses and releases are spread over frames).
#include <string>

#include "engine/input/KeyCode.h"
#include "shared/Vector2.h"
#include "shared/Vector3.h"

namespace sky {

class InputFeed {
public:
    static void setAxis(const std::string& name, float value);
    static void setButton(const std::string& name, bool down);
    static void setKey(KeyCode key, bool down);
    // Units of g, device coordinates.
    static void setAcceleration(Vector3 g);

    // Pixels from the bottom-left corner.
    static void touchBegin(int fingerId, Vector2 position);
    static void touchMove(int fingerId, Vector2 position);
    static void touchEnd(int fingerId, Vector2 position);
    static void touchCancel(int fingerId);

    static void mouseMove(Vector2 position);
    static void mouseButton(int button, bool down);

    // The window gained or lost the keyboard focus (a player switching away).
    static void setFocus(bool focused);

    // The back key: pressed in the next frame, released in the one after.
    static void pressBack();

    // Keys drive Horizontal / Vertical / Fire1 and the mouse Mouse X / Mouse Y (default on).
    static void setDesktopMapping(bool on);
};

}  // namespace sky
