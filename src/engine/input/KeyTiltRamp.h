#pragma once
// How far a held key tilts the emulated phone: a key is all or nothing, so
// its share of full tilt builds up over `rampSeconds` while it is held and
// goes back over `returnSeconds` once it is let go (a finger tilting a
// phone, not a switch). Per axis, in [-1, 1]:
//
//   held +1 from rest, rampSeconds 1:  0.25 s -> 0.25, 0.5 s -> 0.5, 1 s and on -> 1
//   let go at 1, returnSeconds 0.3:     0.15 s -> 0.5, 0.3 s -> 0
//   the other key while tilted:         back through 0 at the return rate, then on at the ramp rate
#include "shared/Vector2.h"

namespace sky {

class KeyTiltRamp {
public:
    float rampSeconds = 1.0f;    // from level to full tilt while a key is held
    float returnSeconds = 0.3f;  // from full tilt back to level

    // `keys`: per axis -1, 0 or +1 (which keys are held). Returns the tilt share.
    Vector2 update(Vector2 keys, float seconds);
    Vector2 value() const { return value_; }
    void reset() { value_ = Vector2(0, 0); }

private:
    float step(float now, float want, float seconds) const;
    Vector2 value_;
};

}  // namespace sky
