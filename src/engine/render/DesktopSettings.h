#pragma once
// The desktop player's settings file: window size, full screen, vertical
// sync, and the bindings of keys and gamepad buttons to the phone's inputs.
//
// Where: $SKYFERRY_SETTINGS, else $XDG_CONFIG_HOME/skyferry/desktop.json
// (~/.config/skyferry/desktop.json). A missing file means the defaults; a
// bad entry is logged and its default kept. Every part is optional:
//
//   { "window":  {"width": 1280, "height": 720, "fullscreen": false, "vsync": true, "shadows": "auto"},
//     "tilt":    {"degrees": 30, "easeSeconds": 0.25, "keyRampSeconds": 1, "invertPitch": false},
//     "throttleRate": 0.6,
//     "keys":    {"brake": ["Space"], "throttleUp": ["W", "UpArrow"], ...},
//     "gamepad": {"brake": "a", "throttleUp": "righttrigger", ...},
//     "targets": {"brake": {"call": "Call_Break"}, "throttle": {"component": "InputAxisScrollbar"},
//                 "camera": {"path": "Canvas/Controls/Btn_Camera"}} }
// (the throttle's default is {"tag": "Throttle"} and the brake's {"tag": "Brake"}:
// whichever of those controls is on screen)
//
// Actions and their default keys / gamepad inputs:
//   tiltLeft/Right/Forward/Back  arrows / left stick   tilt the emulated phone
//   throttleUp / throttleDown    W / S, triggers       move the throttle lever
//   yawLeft / yawRight           A / D, shoulders      hold the rudder buttons
//   brake Space / a, airBrakes B / x, camera C / y,   touch those screen buttons
//   engineStart E / rightstick (held), gear G / leftstick   (the wing-element panel's START and GEAR)
//   pause P / start                                    the game's P: pause, resume
//   back Escape / back                                 the phone's back key
//   fullscreen F11, screenshot F12                     window only
// A target picks the screen element an action touches: "path" (object path),
// "call" (the button whose onClick, onDown or onUp calls that operation),
// "component" (the first active element with a component of that type) or
// "tag" (the first active element with that tag).
#include <array>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

namespace sky {

enum class DesktopAction {
    TiltLeft, TiltRight, TiltForward, TiltBack,
    ThrottleUp, ThrottleDown,
    YawLeft, YawRight,
    Brake, AirBrakes, Camera, EngineStart, Gear, Pause, Back,
    Fullscreen, Screenshot,
    Count
};

struct ElementSelector {
    enum class By { None, Path, Call, Component, Tag } by = By::None;
    std::string value;
};

struct DesktopSettings {
    static constexpr int kActions = static_cast<int>(DesktopAction::Count);

    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // How the sun's shadows are drawn: a shadow map, or casters flattened onto
    // the ground (far cheaper where the CPU draws); auto picks the second on a
    // software rasteriser.
    enum class Shadows { Auto, Map, Projected } shadows = Shadows::Auto;
    float tiltDegrees = 30;       // full tilt of a held key or a full stick
    float tiltEaseSeconds = 0.25f;  // time constant of the ease to and from a tilt
    float tiltKeyRampSeconds = 1.0f;  // a held tilt key reaches full tilt after this long
    bool invertPitch = false;
    float throttleRate = 0.6f;    // lever travel per second (0..1 is the whole lever)

    std::array<std::vector<KeyCode>, kActions> keys;
    std::array<std::string, kActions> gamepad;  // SDL game controller button or axis name
    // Targets of the touch actions, and of the throttle lever (index ThrottleUp).
    std::array<ElementSelector, kActions> targets;

    DesktopSettings();  // the defaults above

    static std::string defaultPath();
    // Reads `path` over the defaults. Problems go to `warnings`, one line each.
    static DesktopSettings load(const std::string& path, std::vector<std::string>& warnings);
    static DesktopSettings parse(const std::string& jsonText, std::vector<std::string>& warnings);

    static const char* actionName(DesktopAction a);
    // Actions bound to this key (most keys: none or one).
    std::vector<DesktopAction> actionsFor(KeyCode key) const;
};

}  // namespace sky
