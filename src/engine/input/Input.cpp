/*
 * Answers the game's questions about input by reading the single InputState, without queueing or
 * changing anything. Fed events show here once InputState::advanceFrame has applied them, so calls
 * between two advances agree with each other. Most calls pass one field through; pointers() builds
 * a new list, merging the left mouse button with the touches. An axis or button that has never
 * been fed or mapped has no entry and reads as 0 or false.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/input/InputState.h"
#include "engine/log/Log.h"

namespace sky {
namespace {
const InputState& state() {
    return InputState::get();
}
}  // namespace

int Input::touchCount() {
    return static_cast<int>(state().touches().size());
}

Touch Input::GetTouch(int index) {
    const auto& t = state().touches();
    if (index < 0 || index >= static_cast<int>(t.size())) {
        // The bad index is logged and answered with a placeholder, so a caller looping past
        // touchCount() reads no memory outside the list.
        Log::error("Input.GetTouch: index " + std::to_string(index) + " out of range (" +
                   std::to_string(t.size()) + " touches)");
        Touch none;
        none.fingerId = -1;
        return none;
    }
    return t[static_cast<std::size_t>(index)];
}

// The reference is to the live list, which the next advanceFrame changes; copy it to keep touches
// across frames.
const std::vector<Touch>& Input::touches() {
    return state().touches();
}

Vector3 Input::mousePosition() {
    Vector2 p = state().mousePosition();
    return Vector3(p.x, p.y, 0);
}
bool Input::GetMouseButton(int button) {
    return state().mouseButton(button).held;
}
bool Input::GetMouseButtonDown(int button) {
    return state().mouseButton(button).down;
}
bool Input::GetMouseButtonUp(int button) {
    return state().mouseButton(button).up;
}

std::vector<Touch> Input::pointers() {
    std::vector<Touch> out = state().touches();
    const InputState::Button& left = state().mouseButton(0);
    // In the release frame held is already false, so up has to be tested too or the Ended phase
    // would never be reported.
    if (left.held || left.up) {
        Touch m;
        m.fingerId = Touch::kMouseFingerId;
        m.position = state().mousePosition();
        m.deltaPosition = state().mouseDelta();
        // The edges come before movement: a press that also moved the mouse reports Began, with
        // the movement still in deltaPosition.
        if (left.down)
            m.phase = TouchPhase::Began;
        else if (left.up)
            m.phase = TouchPhase::Ended;
        else if (m.deltaPosition.sqrMagnitude() > 0)
            m.phase = TouchPhase::Moved;
        else
            m.phase = TouchPhase::Stationary;
        out.push_back(m);
    }
    return out;
}

Vector3 Input::acceleration() {
    return state().acceleration();
}

float Input::GetAxis(std::string_view name) {
    const InputState::Axis* a = state().axis(name);
    return a ? a->value : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
    const InputState::Axis* a = state().axis(name);
    return a ? a->raw : 0.0f;
}
bool Input::GetButton(std::string_view name) {
    const InputState::Button* b = state().button(name);
    return b && b->held;
}
bool Input::GetButtonDown(std::string_view name) {
    const InputState::Button* b = state().button(name);
    return b && b->down;
}
bool Input::GetButtonUp(std::string_view name) {
    const InputState::Button* b = state().button(name);
    return b && b->up;
}

bool Input::GetKey(KeyCode key) {
    return state().key(key).held;
}
bool Input::GetKeyDown(KeyCode key) {
    return state().key(key).down;
}
bool Input::GetKeyUp(KeyCode key) {
    return state().key(key).up;
}

bool Input::hasFocus() {
    return InputState::get().focused();
}

bool Input::focusLost() {
    return InputState::get().focusLost();
}

}  // namespace sky
