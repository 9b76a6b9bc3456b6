#pragma once
// One control's input source, owned by the component that uses it (a wing
// part, a cockpit lever). It is a plain value, not a component: scene files
// give it as an object inside its owner's component, e.g.
//
//   "PitchInput": { "Source": "InputManager", "AxisName": "Vertical", "Invert": true }
//   "GearInput":  { "Source": "Reflected", "ReflectedComponent": "Cockpit/Panel",
//                   "ReflectedComponentType": "GearLever", "ReflectedFieldName": "IsDown" }
//
// Axis reads ignore Source: on the phone they read the device acceleration,
// elsewhere the platform axis AxisName. Button reads follow Source.
#include <string>

#include "engine/scene/FieldCodec.h"

namespace sky {

class Component;

class InputController {
public:
    enum class InputSource { InputManager = 0, Reflected = 1, Manual = 2, Tilt = 3 };

    InputSource Source = InputSource::InputManager;
    bool Invert = false;  // negates the axis, inverts the button
    std::string AxisName;
    std::string ButtonName;
    Component* ReflectedComponent = nullptr;  // its boolean field ReflectedFieldName is the button
    std::string ReflectedFieldName;
    float ManualInput = 0;  // [-1, 1]
    bool ManualButtonPressed = false;
    bool ButtonPressedLastFrame = false;
    bool ButtonWasPressedThisFrame = false;

    // Each in [-1, 1]. GetAxisInput also writes "Input Here" to the log on
    // every read, a trace of the wing parts' input polling.
    float GetAxisInput();
    float GetAxisInput_Y();
    float GetAxisInput_Z();
    // The button now; also advances the edge state.
    bool GetButton();
    // True only on the read where the button went from released to pressed.
    // It reads the button itself, so calling GetButton first in the same
    // frame uses up the edge.
    bool GetButtonPressed();

    void SetInputSource(InputSource source) { Source = source; }
    void SetManualInputMinusOneToOne(float value);
    void SetManualInputButtonPressed(bool pressed) { ManualButtonPressed = pressed; }

    // Whether axis reads take the device acceleration (a phone) rather than
    // the platform axis. Follows the platform unless a test forces it.
    static bool onPhone();
    static void forcePhoneForTests(int mode);  // -1 follow the platform, 0 never, 1 always

    static const char* sourceName(InputSource s);

private:
    float readAxis(float phoneValue);
    bool reflectedButton() const;
};

// Scene-file form: an object with the public fields above by name; Source by
// name ("InputManager", "Reflected", "Manual", "Tilt"); ReflectedComponent is
// the path of an object, with ReflectedComponentType naming which of its
// components when it holds several (otherwise the first whose type has a
// boolean field named ReflectedFieldName, else its first component).
template <>
struct FieldCodec<InputController> {
    static std::string typeName() { return "input source"; }
    static bool read(const Json& j, InputController& v, const RefResolver& r, std::string& err);
    static Json write(const InputController& v);
    static void copy(const InputController& a, InputController& b, const RefRemap& m);
};

}  // namespace sky
