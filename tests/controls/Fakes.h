#pragma once
// Stand-ins registered under the type names the controls look for, so these
// tests run without the flight and training folders. They declare only what
// the controls read or call.
#include <string>
#include <vector>

#include "controls/InputController.h"
#include "engine/scene/TypeInfo.h"

namespace sky::test {

// Registered as "AeroplaneController".
class FakeAeroplane : public Component {
public:
    float Altitude = 0;
    float ForwardSpeed = 0;
    static void Describe(TypeInfo<FakeAeroplane>& t);
};

// Registered as "WheelBreakNew"; records the calls it gets.
class FakeWheelBrake : public Component {
public:
    static bool Is_BreakPressing;
    static std::vector<std::string>& calls();
    void Apply_Break();
    void Remove_Break();
    static void Describe(TypeInfo<FakeWheelBrake>& t);
};

// Registered as "HelpManager".
class FakeHelpManager : public Component {
public:
    int throttleHintsDismissed = 0;
    void Off_HelpThrottle() { ++throttleHintsDismissed; }
    static void Describe(TypeInfo<FakeHelpManager>& t);
};

// A component with fields of several kinds, for the reflected input source,
// and an input source of its own, as a wing part would hold one.
class ReflectProbe : public Component {
public:
    bool GearDown = false;
    int Count = 0;
    InputController input;
    static void Describe(TypeInfo<ReflectProbe>& t);
};

}  // namespace sky::test
