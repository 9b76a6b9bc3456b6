#pragma once
// The forward speed of an aeroplane of either flight model, for the parts of
// the game that only need "how fast is it going": the crash check, the
// destinations that wait for a stop, the landing check and the heads-up
// display. The arcade controller says it itself (ForwardSpeed); a
// wing-element aircraft is measured the same way from its body: the velocity
// along its nose, never negative.
namespace sky {

class GameObject;

struct AirframeSpeed {
    // Metres per second; false (and 0) when `plane` has neither a controller nor a body.
    static bool forwardSpeed(const GameObject* plane, float& speed);
    // Whether `plane` is flown by the arcade controller.
    static bool isArcade(const GameObject* plane);
};

}  // namespace sky
