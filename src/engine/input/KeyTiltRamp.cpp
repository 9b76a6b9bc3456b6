#include "engine/input/KeyTiltRamp.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {
float rateOf(float seconds) { return seconds > 0 ? 1.0f / seconds : 1e9f; }

// From `from` towards `to` at `rate` per second for `seconds`; the time left over once there.
float moveTowards(float from, float to, float rate, float& seconds) {
    const float need = std::fabs(to - from) / rate;
    if (need <= seconds) {
        seconds -= need;
        return to;
    }
    const float moved = from + std::copysign(rate * seconds, to - from);
    seconds = 0;
    return moved;
}
}  // namespace

float KeyTiltRamp::step(float now, float want, float seconds) const {
    want = std::clamp(want, -1.0f, 1.0f);
    // Tilted the other way, or let go: back towards level at the return rate.
    if (now != 0 && (want == 0 || (want > 0) != (now > 0))) {
        now = moveTowards(now, 0.0f, rateOf(returnSeconds), seconds);
        if (now != 0 || want == 0) return now;
    }
    // The same way: further out at the ramp rate, back in at the return rate.
    const bool outwards = std::fabs(want) > std::fabs(now);
    return moveTowards(now, want, rateOf(outwards ? rampSeconds : returnSeconds), seconds);
}

Vector2 KeyTiltRamp::update(Vector2 keys, float seconds) {
    if (seconds <= 0) return value_;
    value_ = Vector2(step(value_.x, keys.x, seconds), step(value_.y, keys.y, seconds));
    return value_;
}

}  // namespace sky
