#pragma once
// What the game reads of the player's hands: touches, the mouse, the
// accelerometer, named axes and buttons, keys. Everything here is the state
// of the current frame and does not change while the frame runs; new input
// arrives through InputFeed and shows from the next frame on.
//
// A press fed between frames N-1 and N reads, frame by frame:
//
//   frame   GetButtonDown   GetButton   GetButtonUp
//   N       true            true        false
//   N+1     false           true        false
//   (release fed before M)
//   M       false           false       true
//   M+1     false           false       false
//
// Touches go Began (one frame) -> Moved or Stationary -> Ended or Canceled
// (one frame) and are gone the frame after. Keys and mouse buttons follow
// the button table.
//
// Names: "Horizontal", "Vertical", "Mouse X", "Mouse Y" (axes) and "Fire1"
// (button) are fed by the desktop mapping; any other name a scene binds is
// allowed and reads 0 / false until something feeds it.
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "shared/Vector3.h"

namespace sky {

class Input {
public:
    // Touches, in the order the fingers came down.
    static int touchCount();
    // Out of range: a logged error and a cancelled touch with fingerId -1.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // The mouse, in pixels from the bottom-left corner (z is 0). Buttons: 0 left, 1 right, 2 middle.
    static Vector3 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Every touch, then the mouse's left button as one more touch (fingerId
    // Touch::kMouseFingerId) while it is held or in the frame it is let go.
    // Screen elements listen to these.
    static std::vector<Touch> pointers();

    // The accelerometer in device coordinates, in units of g; (0, -1, 0) at
    // rest in portrait, (0, 0, -1) lying flat face up.
    static Vector3 acceleration();

    // Named axes: GetAxis is smoothed for keyboard-driven axes, GetAxisRaw is
    // the value as fed (-1, 0 or 1 from keys). Unknown names read 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // The phone's back key (Escape on a desktop), this frame.
    static bool backPressed() { return GetKeyDown(KeyCode::Escape); }
    // The window has the focus; it lost it in this frame (a player switched away).
    static bool hasFocus();
    static bool focusLost();
};

}  // namespace sky
