/*
 * Turns keyboard, mouse and gamepad events into the input of a touch phone: finger touches on
 * screen elements, key states and an accelerometer reading. SDL events enter through `handle`,
 * which passes them on to the key, button and axis methods; these either feed InputFeed at once or
 * leave state behind (held counts, stick and trigger positions). `update` then reads that state
 * with the elapsed seconds, and works out the tilt and the movement of the throttle control. Keys
 * and pad buttons meet in `press`, so an action behaves the same whichever device asks for it.
 * Quit and screenshot wishes are only noted here as flags.
 */
#include "engine/render/DesktopControls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/InputFeed.h"
#include "engine/log/Log.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Button.h"

namespace sky {

namespace {

// Keys by their place on the keyboard (a US layout names them).
KeyCode fromScancode(int sc) {
    // The ranges rely on both enumerations running in the same unbroken order: the C key is two
    // past SDL_SCANCODE_A, so it gives KeyCode::A + 2.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + sc - SDL_SCANCODE_F1);
    switch (sc) {
        // SDL puts 0 after 9, not before 1, so it cannot join the digit range above.
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        // Keys without an entry become None, which `key` drops before any binding is looked up.
        default: return KeyCode::None;
    }
}

// Actions carried out by a finger held on a screen element. Tilt and throttle are missing because
// `update` reads them from the held counts, and the one-shot actions are dealt with earlier in
// `press`.
bool isTouchAction(DesktopAction a) {
    switch (a) {
        case DesktopAction::YawLeft: case DesktopAction::YawRight: case DesktopAction::Brake:
        case DesktopAction::AirBrakes: case DesktopAction::Camera: case DesktopAction::EngineStart:
        case DesktopAction::Gear: return true;
        default: return false;
    }
}

// Lets a control be found by what it does instead of by its name or place. The press and release
// calls exist on every Selectable, the click call only on a Button, hence the cast.
bool callsOperation(const Selectable& s, const std::string& op) {
    if (s.onDown.call == op || s.onUp.call == op) return true;
    if (auto* b = dynamic_cast<const Button*>(&s)) return b->onClick.call == op;
    return false;
}

// Share of full deflection, to either side of the middle, that counts as no movement.
constexpr float kStickDeadZone = 0.15f;

}  // namespace

DesktopControls::DesktopControls(Window& window, DesktopSettings settings)
    : window_(window), settings_(std::move(settings)) {
    // Reads the member, not the parameter, which has been moved from by now.
    keyTilt_.rampSeconds = settings_.tiltKeyRampSeconds;
    // A failure here is only logged: keyboard and mouse work without the gamepad subsystem.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::notice(std::string("no gamepad support: ") + SDL_GetError());
}

DesktopControls::~DesktopControls() {
    // The pads are closed before the subsystem they belong to goes down. The check below covers a
    // start where that subsystem never came up.
    for (auto* p : pads_) SDL_GameControllerClose(p);
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Reading the request clears it, so several presses between two calls give one screenshot.
bool DesktopControls::takeScreenshotRequest() {
    const bool r = screenshot_;
    screenshot_ = false;
    return r;
}

Vector3 DesktopControls::accelerationFor(Vector2 t) {
    // The emulated phone upright and level reads (0, -1, 0); rolling right
    // moves gravity towards +x, and tilting it forward (up arrow, stick
    // pushed) towards +z, which the device-tilt reader turns into nose down,
    // as pushing a stick does in every flight game. The vector's angles are
    // exactly the tilt the reader measures.
    const float deg = 3.14159265f / 180.0f;
    // The clamp keeps the tangent finite, as it has no bound at 90 degrees. A roll of 30 gives
    // (0.577, -1, 0), which normalizes to (0.5, -0.866, 0): a vector of length one leaning 30
    // degrees from straight down.
    const float rx = std::tan(std::clamp(t.x, -89.0f, 89.0f) * deg), rz = std::tan(std::clamp(t.y, -89.0f, 89.0f) * deg);
    return Vector3(rx, -1.0f, rz).normalized();
}

Vector2 DesktopControls::toPixels(int x, int y) const {
    int ww = 1, wh = 1;
    // SDL reports the mouse in window units, which on a high-density display are larger than
    // pixels. With a window 800 units wide and 1600 pixels across, x = 100 becomes 200. The
    // starting values and the max below keep the division off zero.
    SDL_GetWindowSize(window_.sdlWindow(), &ww, &wh);
    const float sx = static_cast<float>(window_.width()) / std::max(1, ww);
    const float sy = static_cast<float>(window_.height()) / std::max(1, wh);
    return {x * sx, window_.height() - 1 - y * sy};  // the game's origin is the bottom-left corner
}

// Resolves a selector anew on each call, so no pointer is kept to an object that may be destroyed
// between two presses. Component and Call selectors search the loaded scenes in order and take the
// first match on an active object; null means nothing suitable is there now.
GameObject* DesktopControls::findTarget(const ElementSelector& sel) const {
    if (sel.by == ElementSelector::By::None) return nullptr;
    if (sel.by == ElementSelector::By::Path) {
        GameObject* g = GameObject::Find(sel.value);
        return g && g->activeInHierarchy() ? g : nullptr;
    }
    if (sel.by == ElementSelector::By::Tag) return GameObject::FindWithTag(sel.value);
    for (Scene* scene : SceneManager::get().loadedScenes())
        for (const auto& obj : scene->objects()) {
            GameObject* g = obj.get();
            if (g->isDestroyed() || !g->activeInHierarchy()) continue;
            for (const auto& c : g->components()) {
                // A disabled component does not count as a match, but another component on the
                // same object still may.
                if (c->isDestroyed() || !c->enabled()) continue;
                if (sel.by == ElementSelector::By::Component && c->typeName() == sel.value) return g;
                if (sel.by == ElementSelector::By::Call)
                    if (auto* s = c->as<const Selectable>(); s && callsOperation(*s, sel.value)) return g;
            }
        }
    return nullptr;
}

void DesktopControls::press(DesktopAction a, bool down) {
    const int i = static_cast<int>(a);
    const bool was = held_[i] > 0;
    // Counts the holders, since a key and a pad button can share an action. Holding both goes 0,
    // 1, 2 and letting go 2, 1, 0; only the steps between 0 and 1 pass the test below. The floor
    // at zero absorbs a release whose press was never counted.
    held_[i] = std::max(0, held_[i] + (down ? 1 : -1));
    const bool now = held_[i] > 0;
    if (was == now) return;
    switch (a) {
        case DesktopAction::Back:
            if (now) InputFeed::pressBack();
            return;
        case DesktopAction::Fullscreen:
            if (now) window_.toggleFullscreen();
            return;
        case DesktopAction::Screenshot:
            if (now) screenshot_ = true;
            return;
        case DesktopAction::Pause:
            // The game's own pause key, whatever is bound: it pauses a flight
            // and resumes from the pause page, which covers the pause control.
            InputFeed::setKey(KeyCode::P, now);
            return;
        default: break;
    }
    if (!isTouchAction(a)) return;
    if (now) {
        // Looked up only when the press starts; the release does not search again.
        GameObject* g = findTarget(settings_.targets[i]);
        UiRect* r = g ? g->GetComponent<UiRect>() : nullptr;
        if (!r) {
            Log::debug(std::string("desktop controls: nothing to touch for ") + DesktopSettings::actionName(a));
            return;
        }
        // The spot is remembered so that the finger lifts where it landed, even if the element has
        // moved or gone meanwhile. Each action has its own finger number, so several controls can
        // be held at once.
        fingerAt_[i] = r->screenRect().center();
        fingerDown_[i] = true;
        InputFeed::touchBegin(kFingerBase + i, fingerAt_[i]);
    } else if (fingerDown_[i]) {
        fingerDown_[i] = false;
        InputFeed::touchEnd(kFingerBase + i, fingerAt_[i]);
    }
}

void DesktopControls::key(int scancode, bool down, bool repeat) {
    const KeyCode k = fromScancode(scancode);
    // Repeats must not reach `press`: each would add a holder, and the single release at the end
    // would leave the action held.
    if (k == KeyCode::None || repeat) return;
    if (k == KeyCode::LeftControl || k == KeyCode::RightControl) ctrlHeld_ += down ? 1 : -1;
    if (k == KeyCode::Q && down && ctrlHeld_ > 0) {
        quit_ = true;  // Ctrl+Q: the same way out as the exit page and the close button
        // Leaves before the bindings, so the Q of this shortcut neither starts an action nor shows
        // up as a key press.
        return;
    }
    bool isBack = false;
    // One key may serve several actions; all of them hear of it, and the key itself is passed on
    // as well unless one of them is Back.
    for (DesktopAction a : settings_.actionsFor(k)) {
        press(a, down);
        isBack = isBack || a == DesktopAction::Back;
    }
    if (!isBack) InputFeed::setKey(k, down);  // the back action sends its own key
}

void DesktopControls::padButton(int button, bool down) {
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    if (!name) return;
    // Bindings are matched by SDL's button names. The fixed roles below apply on top, so a bound A
    // button performs its action and also sends Return.
    for (int a = 0; a < DesktopSettings::kActions; ++a)
        if (settings_.gamepad[a] == name) press(static_cast<DesktopAction>(a), down);
    // The d-pad tilts like the arrow keys and, on a page, moves the focus as
    // they do; A presses the focused button (Enter), B goes back.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            press(DesktopAction::TiltLeft, down);
            InputFeed::setKey(KeyCode::LeftArrow, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            press(DesktopAction::TiltRight, down);
            InputFeed::setKey(KeyCode::RightArrow, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            press(DesktopAction::TiltForward, down);
            InputFeed::setKey(KeyCode::UpArrow, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            press(DesktopAction::TiltBack, down);
            InputFeed::setKey(KeyCode::DownArrow, down);
            break;
        case SDL_CONTROLLER_BUTTON_A: InputFeed::setKey(KeyCode::Return, down); break;
        case SDL_CONTROLLER_BUTTON_B:
            if (down) InputFeed::pressBack();
            break;
        default: break;
    }
}

void DesktopControls::padAxis(int axis, int value) {
    // The raw range is lopsided, -32768 to 32767, so the far negative end would fall just under -1
    // without the clamp.
    const float v = std::clamp(value / 32767.0f, -1.0f, 1.0f);
    // Rescales what lies beyond the dead zone so the output starts from zero instead of jumping:
    // 0.15 gives 0, 0.575 gives 0.5 and 1 gives 1, with the sign kept.
    auto dead = [](float x) { return std::fabs(x) < kStickDeadZone ? 0.0f : (x - std::copysign(kStickDeadZone, x)) / (1 - kStickDeadZone); };
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = dead(v);
    else if (axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -dead(v);  // stick up is negative in SDL
    if (axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY) stickNavigation();
    const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
    if (!name) return;
    const int up = static_cast<int>(DesktopAction::ThrottleUp), downA = static_cast<int>(DesktopAction::ThrottleDown);
    // The throttle takes the value without the dead zone, and only its positive half.
    if (settings_.gamepad[up] == name) triggerUp_ = std::max(0.0f, v);
    if (settings_.gamepad[downA] == name) triggerDown_ = std::max(0.0f, v);
}

void DesktopControls::stickNavigation() {
    // The stick moves the focus like the arrow keys: a key goes down when the
    // stick passes half way and up when it comes back near the middle.
    const KeyCode keys[4] = {KeyCode::RightArrow, KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::DownArrow};
    const float amount[4] = {stick_.x, -stick_.x, stick_.y, -stick_.y};
    for (int i = 0; i < 4; ++i) {
        // Two thresholds keep a stick resting near one of them from flickering the key. At 0.5 a
        // key that is down stays down and one that is up stays up. The amounts are measured after
        // the dead zone, so 0.6 is about 0.66 of the stick's real travel.
        const bool down = stickNav_[i] ? amount[i] > 0.3f : amount[i] > 0.6f;
        if (down != stickNav_[i]) {
            stickNav_[i] = down;
            InputFeed::setKey(keys[i], down);
        }
    }
}

void DesktopControls::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                window_.refreshSize();
            // With `followFocus_` off, the game is not told of focus changes.
            if (followFocus_ && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InputFeed::setFocus(false);
            if (followFocus_ && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) InputFeed::setFocus(true);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: key(e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0); break;
        case SDL_MOUSEMOTION: InputFeed::mouseMove(toPixels(e.motion.x, e.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Numbers the buttons 0 left, 1 right, 2 middle; others are ignored.
            const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (b < 0) break;
            // The pointer is moved first, so the press or release counts at the event's own
            // position.
            InputFeed::mouseMove(toPixels(e.button.x, e.button.y));
            InputFeed::mouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, as opening needs; in the removal event below it is
            // an instance id, hence the different comparison there.
            if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) {
                pads_.push_back(p);
                Log::notice(std::string("gamepad connected: ") + (SDL_GameControllerName(p) ? SDL_GameControllerName(p) : "?"));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    pads_.erase(it);
                    // An unplugged pad sends no further motion, so its last deflection would
                    // otherwise go on tilting the phone and moving the throttle.
                    stick_ = {};
                    triggerUp_ = triggerDown_ = 0;
                    // Erasing invalidates the iterator, so the loop has to end here.
                    break;
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: padButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
        case SDL_CONTROLLERAXISMOTION: padAxis(e.caxis.axis, e.caxis.value); break;
        default: break;
    }
}

void DesktopControls::update(float dt) {
    // Tilt: a held key's share builds up over the ramp (a key is all or
    // nothing, a hand on a phone is not), the stick asks for its own share
    // at once; the phone eases towards the sum.
    const Vector2 keys((held(DesktopAction::TiltRight) ? 1.0f : 0.0f) - (held(DesktopAction::TiltLeft) ? 1.0f : 0.0f),
                       (held(DesktopAction::TiltForward) ? 1.0f : 0.0f) - (held(DesktopAction::TiltBack) ? 1.0f : 0.0f));
    Vector2 want = keyTilt_.update(keys, dt);
    // Key and stick shares add up but cannot pass full tilt: 0.7 from the keys and 0.6 from the
    // stick give 1. This comes before the scaling to degrees, so `tiltDegrees` is the limit on
    // each axis.
    want.x = std::clamp(want.x + stick_.x, -1.0f, 1.0f);
    want.y = std::clamp(want.y + stick_.y, -1.0f, 1.0f);
    if (settings_.invertPitch) want.y = -want.y;
    want = want * settings_.tiltDegrees;
    // The exponential makes the easing independent of the frame rate. With an ease of 0.1 s, one
    // step of 0.1 s leaves 37% of the distance, and so do two steps of 0.05 s. An ease of zero or
    // less jumps straight to the wanted tilt.
    const float k = settings_.tiltEaseSeconds > 0 ? 1.0f - std::exp(-dt / settings_.tiltEaseSeconds) : 1.0f;
    tilt_ = tilt_ + (want - tilt_) * k;
    // Easing only creeps towards zero; snapping the last hundredth of a degree lets the reading
    // settle, after which the comparison below stops sending it.
    if (std::fabs(tilt_.x) < 0.01f && want.x == 0) tilt_.x = 0;
    if (std::fabs(tilt_.y) < 0.01f && want.y == 0) tilt_.y = 0;
    const Vector3 accel = accelerationFor(tilt_);
    if (accel != lastAccel_) {
        InputFeed::setAcceleration(accel);
        lastAccel_ = accel;
    }

    // Throttle lever: moves while its keys or triggers are held.
    const float dir = (held(DesktopAction::ThrottleUp) ? 1.0f : 0.0f) - (held(DesktopAction::ThrottleDown) ? 1.0f : 0.0f) +
                      triggerUp_ - triggerDown_;
    // Opposite inputs cancel out, while a key and a trigger pulling the same way add up to twice
    // the speed.
    if (std::fabs(dir) > 1e-3f) {
        // Both directions move the one control named by the ThrottleUp target.
        if (GameObject* g = findTarget(settings_.targets[static_cast<int>(DesktopAction::ThrottleUp)])) {
            const float step = dir * settings_.throttleRate * dt;
            // A control that cannot be used at the moment is left alone, as it would be under a
            // real finger.
            if (auto* sb = g->GetComponent<Scrollbar>(); sb && sb->isInteractableHere()) sb->setValue(sb->value() + step);
            else if (auto* sl = g->GetComponent<Slider>(); sl && sl->isInteractableHere())
                sl->setValue(sl->value() + step * (sl->maxValue - sl->minValue));
        }
    }
}

}  // namespace sky
