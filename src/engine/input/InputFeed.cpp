/*
 * Turns each call from the window layer or a script into one InputEvent and appends it to the
 * queue in InputState. Nothing is checked here: unknown fingers, keys and buttons are sorted out
 * when advanceFrame applies the queue. The order of calls matters, since events are applied in the
 * order they were queued.
 */
#include "engine/input/InputFeed.h"

#include "engine/input/InputState.h"

namespace sky {
namespace {
using K = InputEvent::Kind;

// Covers the kinds told apart by a number; axes and named buttons fill in their event themselves
// because they carry a name.
void push(K kind, int id = 0, Vector3 v = {}, bool down = false) {
    InputEvent e;
    e.kind = kind;
    e.id = id;
    e.vector = v;
    e.down = down;
    InputState::get().queue(std::move(e));
}
Vector3 at(Vector2 p) {
    return Vector3(p.x, p.y, 0);
}
}  // namespace

void InputFeed::setAxis(const std::string& name, float value) {
    InputEvent e;
    e.kind = K::Axis;
    e.name = name;
    e.value = value;
    InputState::get().queue(std::move(e));
}

void InputFeed::setButton(const std::string& name, bool down) {
    InputEvent e;
    e.kind = K::Button;
    e.name = name;
    e.down = down;
    InputState::get().queue(std::move(e));
}

void InputFeed::setKey(KeyCode key, bool down) {
    push(K::Key, static_cast<int>(key), {}, down);
}
void InputFeed::setAcceleration(Vector3 g) {
    push(K::Acceleration, 0, g);
}
void InputFeed::touchBegin(int fingerId, Vector2 position) {
    push(K::TouchBegin, fingerId, at(position));
}
void InputFeed::touchMove(int fingerId, Vector2 position) {
    push(K::TouchMove, fingerId, at(position));
}
void InputFeed::touchEnd(int fingerId, Vector2 position) {
    push(K::TouchEnd, fingerId, at(position));
}
// No position is sent, so the vector stays zero and InputState leaves the touch where it last was.
void InputFeed::touchCancel(int fingerId) {
    push(K::TouchCancel, fingerId);
}
void InputFeed::mouseMove(Vector2 position) {
    push(K::MouseMove, 0, at(position));
}
void InputFeed::mouseButton(int button, bool down) {
    push(K::MouseButton, button, {}, down);
}

void InputFeed::setFocus(bool focused) {
    InputEvent e;
    e.kind = InputEvent::Kind::Focus;
    e.down = focused;
    InputState::get().queue(std::move(e));
}

void InputFeed::pressBack() {
    setKey(KeyCode::Escape, true);
    setKey(KeyCode::Escape, false);  // waits a frame: the press is seen first
}

// Bypasses the queue: the switch already counts for events that are waiting to be applied.
void InputFeed::setDesktopMapping(bool on) {
    InputState::get().setDesktopMapping(on);
}

}  // namespace sky
