#pragma once
// The controls' window on components of other folders: the arcade aeroplane,
// its wheel brakes and the training layer. The flight module builds on the
// controls (its pilot reads the virtual inputs), and the training layer may
// not be there at all, so nothing here includes their headers: they are
// found by their component type names and reached through their declared
// fields and operations.
//
//   AeroplaneController   fields "Altitude" and "ForwardSpeed" (numbers)
//   WheelBreakNew         operations "Apply_Break" and "Remove_Break"
//   HelpManager           operation "Off_HelpThrottle"
//
// The aeroplane is kept in a PartnerSlot, which finds it again whenever the
// answer could have changed, so nothing here can outlive what it found.
//
// "The aeroplane" is the newest live AeroplaneController: the last one in
// creation order in the active scene, then in the scene that survives loads.
// The level places a copy of a template, and the copy is the newest.
#include <string_view>

namespace sky {

class Component;

class ControlPartners {
public:
    // Null when there is no arcade aeroplane.
    static Component* aeroplane();
    // A declared numeric field of `c` as a float; `fallback` when c is null
    // or has no such numeric field.
    static float floatField(const Component* c, std::string_view field, float fallback = 0.0f);
    // Sets (true) or clears (false) the shared wheel-brake flag through any
    // wheel-brake component. False when there is none; there is then nothing
    // to brake, and a wheel clears the flag when it starts anyway.
    static bool setWheelBrakes(bool on);
    // Dismisses the training hint about the throttle; false when there is no
    // training layer.
    static bool dismissThrottleHint();
};

}  // namespace sky
