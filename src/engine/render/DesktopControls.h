#pragma once
// The desktop's hands on the phone's inputs (bindings in DesktopSettings):
//   mouse            a finger on the screen elements (left button held = touching)
//   tilt keys, stick the emulated phone tilts while held and eases back to
//                    level when let go (the accelerometer vector); a key's
//                    tilt builds up over about a second, a stick's follows it
//                    in proportion
//   throttle keys    move the throttle lever's value while held
//   touch actions    a finger on the bound screen element while the key is held
//   back             the phone's back key
//   d-pad, stick, A, B   on a page: move the focus, press, go back (UiFocus)
//   Ctrl+Q, close    quit (the caller quits through Application::Quit)
//   window focus     reaches the game (a lost focus pauses a flight)
// Every key also reaches the game as a key. SDL events come in through
// handle(); update() runs once per frame before the engine's frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/KeyTiltRamp.h"
#include "engine/render/DesktopSettings.h"
#include "shared/Vector2.h"
#include "shared/Vector3.h"

union SDL_Event;
struct _SDL_GameController;

namespace sky {

class Window;
class GameObject;

class DesktopControls {
public:
    DesktopControls(Window& window, DesktopSettings settings);
    ~DesktopControls();
    DesktopControls(const DesktopControls&) = delete;
    DesktopControls& operator=(const DesktopControls&) = delete;

    void handle(const SDL_Event& event);
    void update(float realSeconds);

    // The window's close button or Ctrl+Q.
    bool quitRequested() const { return quit_; }
    // Whether the window's focus reaches the game (off for scripted screenshots).
    void setFollowFocus(bool on) { followFocus_ = on; }
    // True once after the screenshot key went down.
    bool takeScreenshotRequest();

    // The emulated phone's tilt, degrees (x: roll right positive, y: pitch forward positive).
    Vector2 tilt() const { return tilt_; }
    // Accelerometer vector for a tilt, in g: (0, -1, 0) when level.
    static Vector3 accelerationFor(Vector2 tiltDegrees);

private:
    static constexpr int kFingerBase = 100;  // finger ids of key-held touches

    void press(DesktopAction a, bool down);
    void key(int sdlScancode, bool down, bool repeat);
    void padButton(int button, bool down);
    void padAxis(int axis, int value);
    void stickNavigation();
    Vector2 toPixels(int x, int y) const;
    GameObject* findTarget(const ElementSelector& sel) const;
    bool held(DesktopAction a) const { return held_[static_cast<int>(a)] > 0; }

    Window& window_;
    DesktopSettings settings_;
    int held_[DesktopSettings::kActions] = {};
    bool fingerDown_[DesktopSettings::kActions] = {};
    Vector2 fingerAt_[DesktopSettings::kActions];
    Vector2 tilt_, stick_;
    KeyTiltRamp keyTilt_;
    float triggerUp_ = 0, triggerDown_ = 0;
    Vector3 lastAccel_{0, -1, 0};
    bool quit_ = false, screenshot_ = false;
    bool followFocus_ = true;
    int ctrlHeld_ = 0;
    bool stickNav_[4] = {};
    std::vector<_SDL_GameController*> pads_;
};

}  // namespace sky
