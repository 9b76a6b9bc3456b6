/*
 * Holds the current frame's input and turns queued events into it once per frame. advanceFrame
 * first clears the last frame's edges, then applies the queue in order, then lets the held keys
 * and the mouse drive the named axes and Fire1. apply() refuses an event that would put a second
 * edge on a button, key or finger in one frame; that event and later ones on the same channel go
 * back into the queue. Between two advances only the queue grows, while reset() and the desktop
 * mapping switch act at once.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <set>

#include "engine/log/Log.h"
#include "shared/Mathf.h"

namespace sky {
namespace {
const InputState::Button kReleased{};

bool edged(const InputState::Button& b) {
    return b.down || b.up;
}

// Moves `button` to `down`, marking the edge. False when it was already there.
bool press(InputState::Button& b, bool down) {
    if (b.held == down) return false;
    b.held = down;
    (down ? b.down : b.up) = true;
    return true;
}
}  // namespace

InputState& InputState::get() {
    static InputState s;
    return s;
}

void InputState::reset() {
    queue_.clear();
    touches_.clear();
    touchEdged_.clear();
    axes_.clear();
    keyAxes_ = 0;
    buttons_.clear();
    // Sized by KeyCode::Count, the bound that key() and apply() check codes against.
    keys_.assign(static_cast<std::size_t>(KeyCode::Count), Button{});
    keysEdged_.clear();
    // A key gets at most one edge per frame, so this room is enough and recording an edge never
    // allocates.
    keysEdged_.reserve(keys_.size());
    for (Button& b : mouseButtons_) b = Button{};
    acceleration_ = Vector3(0, -1, 0);  // upright, at rest: gravity along the device's -y
    mousePosition_ = mouseAtFrameStart_ = Vector2();
    mouseSeen_ = false;
    mouseMovedLastFrame_ = false;
    desktopMapping_ = true;
    focused_ = true;
    focusLost_ = false;
    frame_ = 0;
}

void InputState::queue(InputEvent event) {
    queue_.push_back(std::move(event));
}

const InputState::Button& InputState::mouseButton(int index) const {
    // An index outside 0 to 2 reads as a button that is never pressed, so callers need no check.
    return index >= 0 && index < kMouseButtons ? mouseButtons_[index] : kReleased;
}

const InputState::Button& InputState::key(KeyCode code) const {
    auto i = static_cast<std::size_t>(code);
    return i < keys_.size() ? keys_[i] : kReleased;
}

// Null means the name has never been fed or mapped; the entry is made on the first such write, not
// by asking.
const InputState::Button* InputState::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

const InputState::Axis* InputState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : &it->second;
}

Touch* InputState::findTouch(int id) {
    for (Touch& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

// The prefix keeps equal numbers apart: key 1 is "k:1", finger 1 is "t:1". All four touch kinds
// share a channel, so a move cannot overtake a held-back begin or end of its finger.
std::string InputState::channelOf(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::Button:
            return "b:" + e.name;
        case InputEvent::Kind::Key:
            return "k:" + std::to_string(e.id);
        case InputEvent::Kind::MouseButton:
            return "m:" + std::to_string(e.id);
        case InputEvent::Kind::TouchBegin:
        case InputEvent::Kind::TouchMove:
        case InputEvent::Kind::TouchEnd:
        case InputEvent::Kind::TouchCancel:
            return "t:" + std::to_string(e.id);
        default:
            return {};  // levels (axes, tilt, pointer position) never wait
    }
}

void InputState::setButton(const std::string& name, bool down) {
    press(buttons_[name], down);
}

bool InputState::apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::Axis: {
            Axis& a = axes_[e.name];
            a.value = a.raw = e.value;
            // A fed value takes the axis from the keys, but a direction key still held takes it
            // back in mapDesktop later in the same frame, starting from 0.
            setFromKeys(a, false);
            return true;
        }
        case K::Button: {
            Button& b = buttons_[e.name];
            if (b.held == e.down) return true;  // no change, nothing to wait for
            // With a press and release in one batch, the press sets down and the release stops
            // here; next frame down is cleared and the release goes through.
            if (edged(b)) return false;
            press(b, e.down);
            return true;
        }
        case K::Key: {
            // Returning true drops a code that has no slot; false would put it back in the queue
            // every frame.
            if (e.id <= 0 || e.id >= static_cast<int>(keys_.size())) return true;
            Button& b = keys_[static_cast<std::size_t>(e.id)];
            if (b.held == e.down) return true;
            if (edged(b)) return false;
            press(b, e.down);
            keysEdged_.push_back(static_cast<std::size_t>(e.id));
            return true;
        }
        case K::MouseButton: {
            if (e.id < 0 || e.id >= kMouseButtons) return true;
            Button& b = mouseButtons_[e.id];
            if (b.held == e.down) return true;
            if (edged(b)) return false;
            press(b, e.down);
            return true;
        }
        case K::Acceleration:
            acceleration_ = e.vector;
            return true;
        case K::Focus:
            // Losing and regaining focus within one batch leaves focused_ true, yet focusLost_
            // still reports the loss for this frame.
            if (focused_ && !e.down) focusLost_ = true;
            focused_ = e.down;
            return true;
        case K::MouseMove:
            mousePosition_ = Vector2(e.vector.x, e.vector.y);
            // Where the pointer is first seen is not a movement (a window
            // opening under it would read as a sweep from the corner).
            if (!mouseSeen_) mouseAtFrameStart_ = mousePosition_;
            mouseSeen_ = true;
            return true;
        case K::TouchBegin: {
            // A finger lifted this frame is still in touches_ as Ended, so its next touch waits
            // until advanceFrame has erased the old one.
            bool edgedNow = std::find(touchEdged_.begin(), touchEdged_.end(), e.id) != touchEdged_.end();
            if (edgedNow) return false;
            if (findTouch(e.id)) {
                Log::warning("Input: finger " + std::to_string(e.id) +
                             " is already down; second touch ignored");
                return true;
            }
            Touch t;
            t.fingerId = e.id;
            t.position = Vector2(e.vector.x, e.vector.y);
            t.phase = TouchPhase::Began;
            touches_.push_back(t);
            touchEdged_.push_back(e.id);
            return true;
        }
        case K::TouchMove: {
            Touch* t = findTouch(e.id);
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
            Vector2 p(e.vector.x, e.vector.y);
            // Several moves in a frame add up: x going 10, 14, 20 gives a delta of 4 + 6 = 10.
            t->deltaPosition += p - t->position;
            t->position = p;
            // Began outranks Moved, so a finger that lands and slides in one frame still shows its
            // beginning.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return true;
        }
        case K::TouchEnd:
        case K::TouchCancel: {
            Touch* t = findTouch(e.id);
            if (!t) return true;
            // The end of a quick tap waits here, so Began lasts a whole frame before Ended
            // replaces it.
            if (std::find(touchEdged_.begin(), touchEdged_.end(), e.id) != touchEdged_.end()) return false;
            // A cancel carries no position; using its zero vector would make the touch jump to the
            // corner.
            if (e.kind == K::TouchEnd) {
                Vector2 p(e.vector.x, e.vector.y);
                t->deltaPosition += p - t->position;
                t->position = p;
            }
            t->phase = e.kind == K::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
            touchEdged_.push_back(e.id);
            return true;
        }
    }
    return true;
}

void InputState::advanceFrame(float realSeconds) {
    ++frame_;
    // Last frame's edges end here.
    for (auto& [name, b] : buttons_) b.down = b.up = false;
    for (std::size_t k : keysEdged_) keys_[k].down = keys_[k].up = false;
    keysEdged_.clear();
    for (Button& b : mouseButtons_) b.down = b.up = false;
    focusLost_ = false;
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Surviving touches start out Stationary with no delta; a move applied below turns them to
    // Moved.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2();
    }
    touchEdged_.clear();
    // Must come before the queue is applied, because mouseDelta() measures this frame's movement
    // from here.
    mouseAtFrameStart_ = mousePosition_;

    // The two queues swap every frame and keep their room: no allocation per frame.
    std::vector<InputEvent>& pending = applying_;
    // applying_ was emptied last frame, so queue_ is now empty and held-back events enter it ahead
    // of anything fed later.
    pending.swap(queue_);
    std::set<std::string> waiting;  // channels with an event held back this frame
    for (InputEvent& e : pending) {
        std::string channel = channelOf(e);
        // Press, release, press of one key in a single batch spreads over three frames: down in N,
        // up in N+1, down in N+2. Without this test the second press would find the key already
        // held in N and be lost.
        if (!channel.empty() && waiting.count(channel)) {
            queue_.push_back(std::move(e));
            continue;
        }
        if (!apply(e)) {
            waiting.insert(channel);
            queue_.push_back(std::move(e));
        }
    }
    pending.clear();
    // Runs after the queue so the axes answer to this frame's key changes.
    if (desktopMapping_) mapDesktop(realSeconds);
}

void InputState::keyAxis(const char* name, bool negative, bool positive, float realSeconds) {
    if (!negative && !positive && keyAxes_ == 0) return;  // the look-up below would say the same
    auto it = axes_.find(std::string_view(name));
    // With no key held, only an axis still returning from a key press goes on; a fed value is left
    // as it is.
    if (!negative && !positive && (it == axes_.end() || !it->second.fromKeys)) return;
    Axis& a = it == axes_.end() ? axes_[name] : it->second;
    // Both directions held cancel out: 1 - 1 = 0.
    float target = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
    if (!a.fromKeys) a.value = 0;  // taking over from a fed value
    setFromKeys(a, true);
    a.raw = target;
    // Reversing snaps through zero, so a change of direction answers at once.
    if (target != 0 && a.value != 0 && Mathf::Sign(target) != Mathf::Sign(a.value)) a.value = 0;
    float rate = target != 0 ? kKeyAxisSensitivity : kKeyAxisGravity;
    // At 3 units per second a 0.1 second frame moves the value by 0.3, so a full swing from 0 to 1
    // takes about a third of a second.
    a.value = Mathf::MoveTowards(a.value, target, rate * realSeconds);
    // Back at rest, the axis leaves the keyAxes_ count, which lets the early return above work
    // again.
    if (target == 0 && a.value == 0) setFromKeys(a, false);
}

void InputState::mapDesktop(float realSeconds) {
    auto held = [this](KeyCode k) { return key(k).held; };
    keyAxis("Horizontal", held(KeyCode::LeftArrow) || held(KeyCode::A),
            held(KeyCode::RightArrow) || held(KeyCode::D), realSeconds);
    keyAxis("Vertical", held(KeyCode::DownArrow) || held(KeyCode::S),
            held(KeyCode::UpArrow) || held(KeyCode::W), realSeconds);
    // Fire1 follows the control keys only when one of them changed, so a
    // scripted or on-screen press of Fire1 is left alone.
    if (edged(key(KeyCode::LeftControl)) || edged(key(KeyCode::RightControl)))
        setButton("Fire1", held(KeyCode::LeftControl) || held(KeyCode::RightControl));

    Vector2 d = mouseDelta();
    bool moved = d.x != 0 || d.y != 0;
    // One more pass after the mouse stops writes the zeros; after that the axes are left alone and
    // a fed value stays. A move of 20 pixels reads as 20 * 0.1 = 2.
    if (moved || mouseMovedLastFrame_) {
        for (int i = 0; i < 2; ++i) {
            Axis& a = axes_[i == 0 ? "Mouse X" : "Mouse Y"];
            a.value = a.raw = d[i] * kMouseAxisPerPixel;
            setFromKeys(a, false);
        }
    }
    mouseMovedLastFrame_ = moved;
}

}  // namespace sky
