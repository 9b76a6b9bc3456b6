#pragma once
// Everything the input facade reports, and the queue of what the window and
// scripts have fed since the last frame. Input reads it, InputFeed writes to
// the queue, and InputSystem turns the queue into the next frame's state.
//
// Events take effect at the start of the frame after they were fed, in the
// order they came. Every edge (a button, key or mouse button going down or
// up, a touch beginning or ending) is seen for exactly one frame: an event
// that would undo an edge of the same frame (a tap's release arriving with
// its press) waits for the next frame, and so does everything after it on
// the same button, key or finger.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "shared/Vector3.h"

namespace sky {

struct InputEvent {
    enum class Kind {
        Axis,
        Button,
        Key,
        Acceleration,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        MouseMove,
        MouseButton,
        Focus  // the window gained (down) or lost the keyboard focus
    };
    Kind kind = Kind::Axis;
    std::string name;  // axis or button name
    int id = 0;        // finger id, mouse button, key code
    float value = 0;   // axis value
    Vector3 vector;    // acceleration, or a position in pixels (x, y)
    bool down = false;
};

class InputState {
public:
    static constexpr int kMouseButtons = 3;
    // Keyboard-driven axes move towards their target at these rates (units per second).
    static constexpr float kKeyAxisSensitivity = 3.0f;
    static constexpr float kKeyAxisGravity = 3.0f;
    // Mouse X / Mouse Y per pixel of mouse movement.
    static constexpr float kMouseAxisPerPixel = 0.1f;

    struct Axis {
        float value = 0;  // smoothed (GetAxis)
        float raw = 0;    // as fed (GetAxisRaw)
        bool fromKeys = false;
    };
    struct Button {
        bool held = false, down = false, up = false;
    };

    static InputState& get();

    // Back to a device at rest: no touches, nothing held, the phone upright.
    void reset();
    void queue(InputEvent event);
    // Start of a frame: clears last frame's edges, applies the queue, runs
    // the desktop mapping. `realSeconds` drives keyboard axis smoothing.
    void advanceFrame(float realSeconds);

    // Keys on the keyboard drive Horizontal, Vertical, Fire1 and the mouse
    // drives Mouse X / Mouse Y (on by default).
    void setDesktopMapping(bool on) { desktopMapping_ = on; }
    bool desktopMapping() const { return desktopMapping_; }

    const std::vector<Touch>& touches() const { return touches_; }
    Vector3 acceleration() const { return acceleration_; }
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseDelta() const { return mousePosition_ - mouseAtFrameStart_; }
    const Button& mouseButton(int index) const;
    const Button& key(KeyCode code) const;
    const Button* button(std::string_view name) const;
    const Axis* axis(std::string_view name) const;
    std::uint64_t frame() const { return frame_; }
    // Whether the game's window has the focus, and whether it lost it this frame.
    bool focused() const { return focused_; }
    bool focusLost() const { return focusLost_; }

private:
    InputState() { reset(); }
    bool apply(const InputEvent& e);  // false when the event must wait a frame
    static std::string channelOf(const InputEvent& e);
    void mapDesktop(float realSeconds);
    void keyAxis(const char* name, bool negative, bool positive, float realSeconds);
    // Every change of Axis::fromKeys goes through here, to keep the count.
    void setFromKeys(Axis& a, bool on) {
        if (a.fromKeys != on) keyAxes_ += on ? 1 : -1;
        a.fromKeys = on;
    }
    void setButton(const std::string& name, bool down);
    Touch* findTouch(int id);

    std::vector<InputEvent> queue_;
    std::vector<InputEvent> applying_;  // this frame's events, while they are applied
    std::vector<Touch> touches_;
    std::vector<int> touchEdged_;  // fingers that began or ended this frame
    std::map<std::string, Axis, std::less<>> axes_;
    std::map<std::string, Button, std::less<>> buttons_;
    std::vector<Button> keys_;
    int keyAxes_ = 0;  // axes moving from keys: none, and no key held, leaves every axis as it is
    // Keys with an edge this frame (at most one each), so a frame clears
    // those rather than every key there is.
    std::vector<std::size_t> keysEdged_;
    Button mouseButtons_[kMouseButtons];
    Vector3 acceleration_;
    Vector2 mousePosition_, mouseAtFrameStart_;
    bool mouseMovedLastFrame_ = false;
    bool mouseSeen_ = false;  // a position has been reported since the reset
    bool desktopMapping_ = true;
    bool focused_ = true, focusLost_ = false;
    std::uint64_t frame_ = 0;
};

}  // namespace sky
